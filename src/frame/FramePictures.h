#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's own artwork (SVG, compiled into okuvan_frame). Static libraries drop their
// resources unless someone references them: call initFrameResources() once before the first
// picture is used (MainWindow does; a test that builds a panel alone calls it itself).
void initFrameResources();

namespace FramePictures {

enum class Picture {
    Backdrop,
    Welcome,
    StudentsTile,
    BooksTile,
    CirculationTile,
    OperationsTile,
    ReportsTile,
    StudentsPreview,
    BooksPreview,
    CirculationPreview,
    OperationsPreview,
    ReportsPreview,
    SwitchOn,
    SwitchOff,
    WindowIcon,
    AddButton,
    DeleteButton,
    UpdateButton,
    FindButton,
    CloseButton,
};

// The resource path, e.g. ":/frame/add.svg".
QString path(Picture picture);
// The picture drawn at the given size (sharp on high-density screens).
QPixmap pixmap(Picture picture, const QSize& size);
// An icon for buttons, drawn from the SVG at whatever size the button asks for.
QIcon icon(Picture picture);

} // namespace FramePictures
