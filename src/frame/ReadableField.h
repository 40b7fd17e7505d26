#pragma once

class QLineEdit;

// Browse fields are disabled outside an update, yet the librarian reads them all day: keep their
// text as dark as an enabled field's.
void keepReadableWhenDisabled(QLineEdit* edit);
