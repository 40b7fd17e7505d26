#include "FramePictures.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QSvgRenderer>

void initFrameResources()
{
    Q_INIT_RESOURCE(frame);
}

namespace FramePictures {

namespace {
// Renders the SVG itself at every size asked, so icons never depend on the SVG image plugin.
class SvgIconEngine : public QIconEngine
{
public:
    explicit SvgIconEngine(QString path) : m_path(std::move(path)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        QSvgRenderer renderer(m_path);
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.4);
        renderer.render(painter, rect);
        painter->setOpacity(1.0);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap out(size);
        out.fill(Qt::transparent);
        QPainter painter(&out);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return out;
    }
    QIconEngine* clone() const override { return new SvgIconEngine(m_path); }

private:
    QString m_path;
};
} // namespace

QString path(Picture picture)
{
    const char* name = "";
    switch (picture) {
    case Picture::Backdrop:
        name = "backdrop";
        break;
    case Picture::Welcome:
        name = "welcome";
        break;
    case Picture::StudentsTile:
        name = "tile-students";
        break;
    case Picture::BooksTile:
        name = "tile-books";
        break;
    case Picture::CirculationTile:
        name = "tile-circulation";
        break;
    case Picture::OperationsTile:
        name = "tile-operations";
        break;
    case Picture::ReportsTile:
        name = "tile-reports";
        break;
    case Picture::StudentsPreview:
        name = "preview-students";
        break;
    case Picture::BooksPreview:
        name = "preview-books";
        break;
    case Picture::CirculationPreview:
        name = "preview-circulation";
        break;
    case Picture::OperationsPreview:
        name = "preview-operations";
        break;
    case Picture::ReportsPreview:
        name = "preview-reports";
        break;
    case Picture::SwitchOn:
        name = "switch-on";
        break;
    case Picture::SwitchOff:
        name = "switch-off";
        break;
    case Picture::WindowIcon:
        name = "window-icon";
        break;
    case Picture::AddButton:
        name = "add";
        break;
    case Picture::DeleteButton:
        name = "delete";
        break;
    case Picture::UpdateButton:
        name = "update";
        break;
    case Picture::FindButton:
        name = "find";
        break;
    case Picture::CloseButton:
        name = "close";
        break;
    }
    return QStringLiteral(":/frame/%1.svg").arg(QLatin1StringView(name));
}

QPixmap pixmap(Picture picture, const QSize& size)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap out(size * ratio);
    out.setDevicePixelRatio(ratio);
    out.fill(Qt::transparent);
    QSvgRenderer renderer(path(picture));
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return out;
}

QIcon icon(Picture picture)
{
    return QIcon(new SvgIconEngine(path(picture)));
}

} // namespace FramePictures
