#pragma once

#include "Outcome.h"
#include "ReportRows.h"

#include <QString>
#include <optional>

class Database;
class QRandomGenerator;

// The fields of the barcode sub-panel a refusal points at.
enum class LabelField { None, Prefix, Count, StartNumber };

// One run of label codes: every input is checked first, then the label table `Barkod` is
// emptied and filled with the run's codes in one transaction, so a refused or failed run
// leaves the table as it was. Every code is a valid EAN-13: the prefix, then digits up to
// twelve, then the check digit.
class LabelRun
{
public:
    // Codes a run may make at most: a few hundred sheets.
    static constexpr int maxCount = 10'000;

    // `random` draws the random digits; the program's global generator unless a test gives one.
    explicit LabelRun(Database& db, QRandomGenerator* random = nullptr);

    // Random codes: the prefix, random digits 0-8 up to twelve digits, the check digit. The
    // codes of one run are all different and none equals a book number of the library.
    Outcome<LabelField> random(const QString& prefix, const QString& count);
    // Sequential codes: the prefix, zeros and the number (from the start number on, leading
    // zeros of the typed number ignored) make twelve digits, then the check digit. The number
    // after the last one is remembered for the next run.
    Outcome<LabelField> sequential(const QString& prefix, const QString& count, const QString& startNumber);

    // The label table's codes in the order they were made: the rows the sheet prints.
    ReportRows labelRows();
    // The number a sequential run would continue with; nullopt before the first run.
    std::optional<qint64> nextNumber();

private:
    Database& m_db;
    QRandomGenerator* m_random;
};
