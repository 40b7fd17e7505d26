#pragma once

#include "CommandLine.h"

#include <QStringList>

class QTextStream;

// The jobs a school runs without a window (a nightly backup, a check, a printed report), and
// --help and --version. Each job opens the library the way the program does, needs no display,
// writes Turkish messages and ends with an exit code.
namespace HeadlessJobs {

enum Exit { Done = 0, Failed = 1, WrongUsage = 2 };

// Runs the job the command line names (given as arguments, arguments[0] is the program). Messages go to `out`
// (what was done) and `err` (what went wrong). Needs a QGuiApplication for --report, a QCoreApplication for
// the others.
int run(const CommandLine::Parsed& job, QTextStream& out, QTextStream& err);
int run(const QStringList& arguments, QTextStream& out, QTextStream& err);

// Writes a usage error and the help hint to `err`; returns WrongUsage. Needs no application.
int wrongUsage(const QString& problem, QTextStream& err);

QString usage();

} // namespace HeadlessJobs
