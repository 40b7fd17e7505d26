#include "DisplayList.h"

#include <QStringList>

namespace Drawing {

namespace {
QString mm(double value)
{
    return QString::number(value, 'f', 2);
}

QString rect(const QRectF& r)
{
    return mm(r.x()) + u' ' + mm(r.y()) + u' ' + mm(r.width()) + u' ' + mm(r.height());
}

QString alignment(Qt::Alignment align)
{
    if (align & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (align & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

QString quoted(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + escaped + u'"';
}
} // namespace

QString toText(const Page& page)
{
    QStringList lines;
    for (const Item& item : page.items) {
        if (const auto* text = std::get_if<Text>(&item)) {
            lines << QStringLiteral("text %1 %2pt%3 %4 %5")
                         .arg(rect(text->box), QString::number(text->font.pointSize),
                              text->font.bold ? QStringLiteral(" bold") : QString(), alignment(text->align),
                              quoted(text->text));
        } else if (const auto* line = std::get_if<Line>(&item)) {
            lines << QStringLiteral("line %1 %2 %3 %4 w%5%6")
                         .arg(mm(line->from.x()), mm(line->from.y()), mm(line->to.x()), mm(line->to.y()),
                              mm(line->width),
                              line->dotted   ? QStringLiteral(" dotted")
                              : line->dashed ? QStringLiteral(" dashed")
                                             : QString());
        } else if (const auto* box = std::get_if<Box>(&item)) {
            QString line = QStringLiteral("box %1").arg(rect(box->rect));
            if (box->penWidth > 0)
                line += QStringLiteral(" outline w%1").arg(mm(box->penWidth));
            if (box->fill.isValid())
                line += QStringLiteral(" fill %1").arg(box->fill.name());
            lines << line;
        } else if (const auto* code = std::get_if<Barcode>(&item)) {
            const bool ean = code->symbology == Symbology::Ean13;
            lines << QStringLiteral("%1 %2 %3")
                         .arg(ean ? QStringLiteral("ean13") : QStringLiteral("code128"), rect(code->rect),
                              ean ? code->digits : quoted(code->digits));
        }
    }
    return lines.join(u'\n') + u'\n';
}

} // namespace Drawing
