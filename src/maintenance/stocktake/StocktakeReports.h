#pragma once

#include "ReportRun.h"

#include <QString>

class Database;
struct StocktakeSession;

// A stocktake's reports as the preview, the printer, the exports and `okuvan --report` take
// them: the layout `sayim` (results) or `sayimdusum` (what was written off) with its rows, or
// the message that stops the report. Nothing is written.
namespace StocktakeReports {

inline const QString resultsLayout = QStringLiteral("sayim");
inline const QString writtenOffLayout = QStringLiteral("sayimdusum");

// The rows of Stocktake::results() with, for a lent copy, its holder and class in one text (KIMDE); the
// last row also carries what the summary prints: the session (SAYIMADI, BASTRH, KAPSAM) and the
// totals (TBEKLENEN, TSAYILAN, TEKSIK, TEKSIKKITAP, TFAZLA, TBILINMEYEN, TKAPSAMDISI, TODUNC).
// Stops with emptyResultsMessage() when no section has a row. Throws DbError.
ReportRun results(Database& db, const StocktakeSession& session);
// The rows of Stocktake::writtenOff() and the session's name (SAYIMADI) on the last row. Stops
// with notWrittenOffMessage() when nothing was written off. Throws DbError.
ReportRun writtenOff(Database& db, const StocktakeSession& session);

// The report of the layout `layout` (one of the two above) for the session named `sessionName`
// (exactly as stored): a message when no name is given or no session has it (the latter names
// every session). Throws DbError.
ReportRun ofSession(Database& db, const QString& layout, const QString& sessionName);

QString emptyResultsMessage();
QString notWrittenOffMessage();
QString chooseSessionMessage();
// "Bu adla bir sayım yok…" with the names of the sessions there are, newest first.
QString unknownSessionMessage(const QStringList& names);

} // namespace StocktakeReports
