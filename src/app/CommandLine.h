#pragma once

#include <QMap>
#include <QStringList>
#include <optional>

// The program's command line, read before any window or display exists, so that a mistyped
// option is answered in Turkish even where no display is (a nightly script).
namespace CommandLine {

struct Parsed
{
    enum class Kind { Window, Help, Version, Backup, Check, Report, Import } kind = Kind::Window;
    QString dataDir;                      // --data-dir DIR
    bool demo = false;                    // --demo [small|large]
    QString demoSize;                     // "small" (default) or "large"
    QString target;                       // --backup FILE or folder, --pdf FILE, --import's FILE
    int keep = 0;                         // --keep N: copies kept in the backup folder (0 keeps all)
    QString reportName;                   // --report NAME
    QMap<QString, QString> reportOptions; // "class", "branch", "period", "days", "student", "session"
    QString importList;                   // --import students|books
    std::optional<QString> sheet;         // --sheet NAME; none: the workbook's first sheet
    bool dryRun = false;                  // --dry-run: check only, write nothing
    QString problem;                      // a usage error in Turkish; empty when the line is sound

    bool isJob() const { return kind != Kind::Window; }
};

// arguments[0] is the program.
Parsed parse(const QStringList& arguments);

// The line that follows a usage error.
QString helpHint();

} // namespace CommandLine
