#pragma once

#include <QStringList>

class Dialogs;

// Reads the command line, opens or creates the library and shows the main window.
namespace Launcher {

struct Options
{
    QString dataDir;   // --data-dir DIR
    bool demo = false; // --demo [small|large]
    QString demoSize;  // "small" (default) or "large"
    QString error;     // a usage error to show instead of starting
};

Options parse(const QStringList& arguments);

// Makes Liberation Sans, 11 pixels, the program's font, and gives group-box titles room for
// the dots of Turkish capitals.
void loadFonts();

// Runs the program on an existing QApplication; returns the process exit code. Every message,
// start-up failures included, goes through `dialogs`.
int run(const QStringList& arguments, Dialogs& dialogs);

} // namespace Launcher
