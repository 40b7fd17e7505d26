#pragma once

#include "CommandLine.h"

#include <QStringList>

class Dialogs;

// Reads the command line, opens or creates the library and shows the main window.
namespace Launcher {

// Makes Liberation Sans, 11 pixels, the program's font, and gives group-box titles room for
// the dots of Turkish capitals.
void loadFonts();
// Qt's own dialogs (file, print, colour, the calendar's tooltips) in Turkish, from Qt's
// translations (package qt6-translations-l10n). False when they are not installed: those dialogs
// then stay in English.
bool loadTranslations();

// Whether anyone sees the screen: not on the offscreen and minimal platforms (a headless job).
enum class Display { Seen, Unseen };
Display display();

// Runs the program on an existing QApplication; returns the process exit code. Every message
// goes through `dialogs`; a start-up failure is also written to standard error, and with an
// unseen display only there, so that the process exits instead of waiting on a box nobody sees.
// A line with a usage error or a job is refused with exit code 2.
int run(const CommandLine::Parsed& parsed, Dialogs& dialogs, Display display = Display::Seen);
int run(const QStringList& arguments, Dialogs& dialogs, Display display = Display::Seen);

} // namespace Launcher
