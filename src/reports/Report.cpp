#include "Report.h"

#include "Barcodes.h"
#include "Ean13.h"
#include "Moment.h"

#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// Page geometry and band heights, mm.
constexpr double pageTop = 10;
constexpr double pageBottom = 287;
constexpr double rowHeight = 6.2;
constexpr double headingHeight = 7.5;
constexpr double headingTextHeight = 6.5;
constexpr double rowRule = 0.2;
constexpr double headingRule = 2 * rowRule;
constexpr double groupGap = 3;
constexpr double captionHeight = 8;
constexpr double studentBoxHeight = 14;
constexpr double studentBoxGap = 2;
constexpr double footerHeight = 7;
constexpr double summaryHeight = 8;
constexpr double cellPadding = 1;

// Notice sheets.
constexpr double cutGap = 8; // between two notices, the cut line in its middle
constexpr double noticeHeadingHeight = 7;
constexpr double noticeLineHeight = 6;
constexpr double noticeBodyLineHeight = 5;
constexpr double noticeBoxGap = 1;
constexpr double signatureHeight = 17;
constexpr double signatureWidth = 70;

// Label sheets: A4 with 5 mm margins, five columns of fourteen 40 × 20 mm labels.
constexpr double labelMargin = 5;
constexpr double labelWidth = 40;
constexpr double labelHeight = 20;
constexpr int labelsPerColumn = 14;
constexpr int labelColumns = 5;
constexpr int labelsPerPage = labelsPerColumn * labelColumns;
static_assert(labelsPerPage == LabelSheet::labelsPerPage);
// The symbol at zoom 1: 113 modules (quiet zones included) of 0.24 mm, about 27 mm wide.
constexpr double moduleWidth = 0.24;
constexpr double symbolLeft = 4;
constexpr double symbolTop = 1.2;
constexpr double symbolWidth = 113 * moduleWidth;
constexpr double symbolHeight = 17;
// Book labels: a shorter symbol and the title under it. A Code 128 symbol is centred and
// narrowed to fit the label; below about 0.17 mm a module no longer scans reliably at 300 dpi.
constexpr double bookSymbolHeight = 14;
constexpr double bookTitleTop = 15.4;
constexpr double bookTitleHeight = 3.8;
constexpr double labelPadding = 2;
constexpr double narrowestModule = 0.17;
const Drawing::Font labelFont{9, false};
const Drawing::Font bookTitleFont{8, false};

const QColor shade(239, 239, 239);

const Drawing::Font titleFont{14, false};
const Drawing::Font headingFont{10, true};
const Drawing::Font cellFont{10, false};
const Drawing::Font captionFont{12, true};
const Drawing::Font totalFont{10, true};
const Drawing::Font dateFont{10, false};

double titleHeight(TitleStyle style)
{
    switch (style) {
    case TitleStyle::DateUnder:
        return 16;
    case TitleStyle::DateOnTitleLine:
        return 11;
    case TitleStyle::StudentTitle:
        return 35;
    case TitleStyle::StudentFrame:
        return 22;
    }
    return 16;
}

Drawing::Text text(double x, double y, double w, double h, QString value, Drawing::Font font,
                   Qt::Alignment horizontal)
{
    return Drawing::Text{QRectF(x, y, w, h), std::move(value), font, horizontal | Qt::AlignVCenter};
}
} // namespace

Report::Report(const ReportLayout& layout, ReportRows rows, QDate runDate)
    : m_layout(layout), m_rows(std::move(rows)), m_runDate(runDate)
{
    for (const ReportColumn& column : m_layout.columns)
        m_cells.push_back(compile(column.cell));
    m_title = compile(m_layout.title);
    m_titleSecondLine = compile(m_layout.titleSecondLine);
    m_groupCaption = compile(m_layout.groupCaption);
    m_groupFooter = compile(m_layout.groupFooter);
    m_summary = compile(m_layout.summary);
    m_noticePageKey = compile(m_layout.notices.newPageKey);
    m_noticeHeading = compile(m_layout.notices.heading);
    m_noticeSubject = compile(m_layout.notices.subject);
    m_noticeAddress = compile(m_layout.notices.address);
    for (const QString& line : m_layout.notices.body)
        m_noticeBody.push_back(compile(line));
    if (!m_layout.groupKey.isEmpty())
        m_groupColumn = m_rows.columnIndex(m_layout.groupKey);

    // Groups follow the row order: a new group starts wherever the key changes.
    const int count = int(m_rows.rows.size());
    for (int r = 0; r < count; ++r) {
        const bool starts = r == 0 || (!m_layout.groupKey.isEmpty() &&
                                       value(r, m_groupColumn) != value(r - 1, m_groupColumn));
        if (starts)
            m_groups.push_back({r, r + 1});
        else
            m_groups.back().end = r + 1;
    }

    if (m_layout.labelSheet)
        paginateLabels();
    else if (m_layout.noticeSheet)
        paginateNotices();
    else
        paginate();
}

Report::~Report() = default;

Report::Template Report::compile(const QString& text) const
{
    static const QRegularExpression field(u"\\{([^{}]*)\\}"_s);
    Template result;
    qsizetype at = 0;
    for (auto match = field.globalMatch(text); match.hasNext();) {
        const auto m = match.next();
        if (m.capturedStart() > at)
            result.pieces.push_back({Piece::Literal, -1, text.mid(at, m.capturedStart() - at)});
        const QString inner = m.captured(1);
        if (inner == u"#") {
            result.pieces.push_back({Piece::Number, -1, {}});
        } else if (inner == u"today") {
            result.pieces.push_back({Piece::Today, -1, {}});
        } else if (inner.startsWith(u"sum:")) {
            result.pieces.push_back({Piece::Sum, m_rows.columnIndex(inner.mid(4)), {}});
        } else {
            const QString name = inner.section(u'|', 0, 0);
            const QString format = inner.section(u'|', 1);
            const Piece::Kind kind = format == u"date"     ? Piece::Date
                                     : format == u"moment" ? Piece::Moment
                                                           : Piece::Column;
            result.pieces.push_back({kind, m_rows.columnIndex(name), {}});
        }
        at = m.capturedEnd();
    }
    if (at < text.size())
        result.pieces.push_back({Piece::Literal, -1, text.mid(at)});
    return result;
}

QString Report::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.rows.size() || column < 0)
        return {};
    const QVariantList& cells = m_rows.rows.at(row);
    if (column >= cells.size())
        return {};
    const QVariant& cell = cells.at(column);
    if (!cell.isValid() || cell.isNull())
        return {};
    return cell.toString();
}

double Report::sum(int column, int group) const
{
    if (column < 0)
        return 0;
    int first = 0;
    int end = int(m_rows.rows.size());
    if (group >= 0 && group < int(m_groups.size())) {
        first = m_groups[size_t(group)].first;
        end = m_groups[size_t(group)].end;
    }
    double total = 0;
    for (int r = first; r < end; ++r) {
        const QVariantList& cells = m_rows.rows.at(r);
        if (column < cells.size())
            total += cells.at(column).toDouble();
    }
    return total;
}

QString Report::evaluate(const Template& text, int row, int number, int group) const
{
    QString result;
    for (const Piece& piece : text.pieces) {
        switch (piece.kind) {
        case Piece::Literal:
            result += piece.text;
            break;
        case Piece::Column:
            result += value(row, piece.column);
            break;
        case Piece::Date: {
            const QString stored = value(row, piece.column);
            const QDateTime moment = Moment::fromStorage(stored);
            result += moment.isValid() ? Moment::dateToDisplay(moment.date()) : stored;
            break;
        }
        case Piece::Moment:
            result += Moment::toDisplay(value(row, piece.column));
            break;
        case Piece::Number:
            result += QString::number(number);
            break;
        case Piece::Sum:
            result += QString::number(sum(piece.column, group), 'g', 15);
            break;
        case Piece::Today:
            result += Moment::dateToDisplay(m_runDate);
            break;
        }
    }
    return result;
}

double Report::groupHeaderHeight() const
{
    double height = groupGap;
    if (!m_layout.groupCaption.isEmpty())
        height += captionHeight;
    if (m_layout.groupStudentBox)
        height += studentBoxHeight + studentBoxGap;
    if (m_layout.headingPlace == HeadingPlace::GroupHeader)
        height += headingHeight;
    return height;
}

void Report::paginate()
{
    const bool pageHeader = m_layout.headingPlace == HeadingPlace::PageHeader;
    const bool grouped = !m_layout.groupKey.isEmpty();
    double y = pageTop;
    double contentTop = pageTop; // where a page's own content starts, below its page header

    auto newPage = [&] {
        m_pageStarts.push_back(int(m_placed.size()));
        y = pageTop;
        if (pageHeader) {
            m_placed.push_back({Band::Heading, -1, 0, float(y)});
            y += headingHeight;
        }
        contentTop = y;
    };
    auto place = [&](Band band, int row, int number, double height) {
        if (y + height > pageBottom + 1e-6 && y > contentTop + 1e-6)
            newPage();
        m_placed.push_back({band, row, number, float(y)});
        y += height;
    };

    m_pageStarts.push_back(0);
    const int firstRow = m_rows.rows.isEmpty() ? -1 : 0;
    m_placed.push_back({Band::Title, firstRow, 0, float(y)});
    y += titleHeight(m_layout.titleStyle);
    if (pageHeader) {
        m_placed.push_back({Band::Heading, -1, 0, float(y)});
        y += headingHeight;
    }
    contentTop = y;

    const double header = grouped ? groupHeaderHeight() : 0;
    const double footer = m_layout.groupFooter.isEmpty() ? 0 : footerHeight;
    int number = 0;
    for (int g = 0; g < int(m_groups.size()); ++g) {
        const Group& group = m_groups[size_t(g)];
        if (grouped) {
            // A header never stands alone at the foot of a page; a group kept together moves
            // whole to the next page when that helps.
            double needed = header + rowHeight;
            if (m_layout.keepGroupTogether)
                needed = header + (group.end - group.first) * rowHeight + footer;
            if (y + needed > pageBottom + 1e-6 && y > contentTop + 1e-6)
                newPage();
            place(Band::GroupHeader, group.first, 0, header);
            if (m_layout.numbering == Numbering::PerGroup)
                number = 0;
        }
        for (int r = group.first; r < group.end; ++r)
            place(Band::Row, r, ++number, rowHeight);
        if (footer > 0)
            place(Band::GroupFooter, g, 0, footer);
    }
    if (!m_layout.summary.isEmpty())
        place(Band::Summary, int(m_rows.rows.size()) - 1, 0,
              summaryHeight * double(m_layout.summary.count(u'\n') + 1));
}

double Report::noticeTopHeight() const
{
    return noticeHeadingHeight + 2 * noticeLineHeight + double(m_noticeBody.size()) * noticeBodyLineHeight +
           noticeBoxGap + studentBoxHeight + studentBoxGap + headingHeight;
}

void Report::paginateNotices()
{
    m_pageStarts.push_back(0);
    double y = pageTop;
    const auto newPage = [&] {
        m_pageStarts.push_back(int(m_placed.size()));
        y = pageTop;
    };
    QString previousKey;
    for (int g = 0; g < int(m_groups.size()); ++g) {
        const Group& group = m_groups[size_t(g)];
        const QString key = evaluate(m_noticePageKey, group.first);
        const double height = noticeTopHeight() + (group.end - group.first) * rowHeight + signatureHeight;
        const bool pageUsed = y > pageTop + 1e-6;
        if (pageUsed && ((g > 0 && key != previousKey) || y + cutGap + height > pageBottom + 1e-6))
            newPage();
        previousKey = key;
        const bool cut = y > pageTop + 1e-6;
        if (cut)
            y += cutGap;
        m_placed.push_back({Band::GroupHeader, group.first, cut ? 1 : 0, float(y)});
        y += noticeTopHeight();
        int number = 0;
        for (int r = group.first; r < group.end; ++r) {
            // Only a notice taller than a page gets here past the foot of one.
            if (y + rowHeight > pageBottom + 1e-6)
                newPage();
            m_placed.push_back({Band::Row, r, ++number, float(y)});
            y += rowHeight;
        }
        if (y + signatureHeight > pageBottom + 1e-6)
            newPage();
        m_placed.push_back({Band::GroupFooter, g, 0, float(y)});
        y += signatureHeight;
    }
}

int Report::usedLabels() const
{
    return std::clamp(m_layout.labels.usedLabels, 0, labelsPerPage - 1);
}

void Report::paginateLabels()
{
    // The first label takes the first free place of the first page; each page starts at the
    // row that lands on its first place.
    const int places = usedLabels() + int(m_rows.rows.size());
    const int pages = std::max(1, (places + labelsPerPage - 1) / labelsPerPage);
    for (int p = 0; p < pages; ++p)
        m_pageStarts.push_back(std::max(0, p * labelsPerPage - usedLabels()));
}

Drawing::Page Report::page(int index) const
{
    Drawing::Page result;
    if (index < 0 || index >= pageCount())
        return result;
    if (m_layout.labelSheet) {
        if (m_layout.labels.frames) {
            for (int slot = 0; slot < labelsPerPage; ++slot)
                placeLabelFrame(result, slot);
        }
        const int first = m_pageStarts[size_t(index)];
        const int firstSlot = index == 0 ? usedLabels() : 0;
        const int end = std::min(int(m_rows.rows.size()), first + labelsPerPage - firstSlot);
        for (int r = first; r < end; ++r)
            placeLabel(result, firstSlot + r - first, r);
        return result;
    }
    const size_t first = size_t(m_pageStarts[size_t(index)]);
    const size_t end = index + 1 < pageCount() ? size_t(m_pageStarts[size_t(index) + 1]) : m_placed.size();
    for (size_t i = first; i < end; ++i)
        placeBand(result, m_placed[i]);
    return result;
}

void Report::placeBand(Drawing::Page& page, const Placed& placed) const
{
    const double left = m_layout.leftMargin;
    const double width = m_layout.listWidth;
    double y = placed.y;
    switch (placed.band) {
    case Band::Title:
        placeTitle(page, y);
        break;
    case Band::Heading:
        placeHeading(page, y);
        break;
    case Band::GroupHeader:
        y = placeGroupTop(page, y, placed.row, placed.number != 0);
        if (m_layout.headingPlace == HeadingPlace::GroupHeader)
            placeHeading(page, y);
        break;
    case Band::Row:
        placeRow(page, y, placed.row, placed.number);
        break;
    case Band::GroupFooter: {
        if (m_layout.noticeSheet) {
            placeNoticeBottom(page, y);
            break;
        }
        const int lastRow = m_groups[size_t(placed.row)].end - 1;
        page.items << text(left + cellPadding, y, width - 2 * cellPadding, footerHeight,
                           evaluate(m_groupFooter, lastRow, 0, placed.row), totalFont, Qt::AlignLeft);
        break;
    }
    case Band::Summary:
        for (const QString& line : evaluate(m_summary, placed.row).split(u'\n')) {
            page.items << text(left + cellPadding, y, width - 2 * cellPadding, summaryHeight, line, totalFont,
                               Qt::AlignLeft);
            y += summaryHeight;
        }
        break;
    }
}

double Report::placeGroupTop(Drawing::Page& page, double y, int row, bool cut) const
{
    if (m_layout.noticeSheet)
        return placeNoticeTop(page, y, row, cut);
    y += groupGap;
    if (!m_layout.groupCaption.isEmpty()) {
        page.items << text(m_layout.leftMargin, y, m_layout.listWidth, captionHeight,
                           evaluate(m_groupCaption, row), captionFont, Qt::AlignLeft);
        y += captionHeight;
    }
    if (m_layout.groupStudentBox) {
        placeStudentBox(page, y, row);
        y += studentBoxHeight + studentBoxGap;
    }
    return y;
}

double Report::placeNoticeTop(Drawing::Page& page, double y, int row, bool cut) const
{
    const double left = m_layout.leftMargin;
    const double width = m_layout.listWidth;
    if (cut) {
        // Across the whole sheet, so the scissors need no guessing.
        const double cutY = y - cutGap / 2;
        page.items << Drawing::Line{QPointF(5, cutY), QPointF(Report::pageSize().width() - 5, cutY), rowRule,
                                    false, true};
    }
    page.items << text(left, y, width, noticeHeadingHeight, evaluate(m_noticeHeading, row), captionFont,
                       Qt::AlignHCenter);
    y += noticeHeadingHeight;
    page.items << text(left, y, width, noticeLineHeight, evaluate(m_noticeSubject, row), headingFont,
                       Qt::AlignHCenter);
    page.items << text(left, y, width, noticeLineHeight, Moment::dateToDisplay(m_runDate), dateFont,
                       Qt::AlignRight);
    y += noticeLineHeight;
    page.items << text(left, y, width, noticeLineHeight, evaluate(m_noticeAddress, row), cellFont,
                       Qt::AlignLeft);
    y += noticeLineHeight;
    for (const Template& line : m_noticeBody) {
        page.items << text(left, y, width, noticeBodyLineHeight, evaluate(line, row), cellFont,
                           Qt::AlignLeft);
        y += noticeBodyLineHeight;
    }
    y += noticeBoxGap;
    placeStudentBox(page, y, row);
    return y + studentBoxHeight + studentBoxGap;
}

void Report::placeNoticeBottom(Drawing::Page& page, double y) const
{
    const double right = m_layout.leftMargin + m_layout.listWidth;
    const double lineY = y + 11;
    page.items << Drawing::Line{QPointF(right - signatureWidth, lineY), QPointF(right, lineY), rowRule, true};
    page.items << text(right - signatureWidth, lineY + 0.5, signatureWidth, 5,
                       m_layout.notices.signatureCaption, cellFont, Qt::AlignHCenter);
}

bool Report::walk(const Visitor& visit) const
{
    if (m_layout.labelSheet) {
        Drawing::Page heading;
        placeHeading(heading, 0);
        if (!visit(Part::Heading, heading))
            return false;
        for (int r = 0; r < int(m_rows.rows.size()); ++r) {
            Drawing::Page label;
            placeLabel(label, r % labelsPerPage, r);
            if (!visit(Part::Row, label))
                return false;
        }
        return true;
    }
    bool headingShown = false;
    for (const Placed& placed : m_placed) {
        Drawing::Page items;
        Part part = Part::Text;
        switch (placed.band) {
        case Band::Heading:
            if (headingShown)
                continue;
            headingShown = true;
            placeHeading(items, placed.y);
            part = Part::Heading;
            break;
        case Band::GroupHeader: {
            const double headingY = placeGroupTop(items, placed.y, placed.row);
            if (!items.items.isEmpty() && !visit(Part::Text, items))
                return false;
            if (m_layout.headingPlace != HeadingPlace::GroupHeader)
                continue;
            items.items.clear();
            placeHeading(items, headingY);
            part = Part::Heading;
            break;
        }
        case Band::Row:
            part = Part::Row;
            placeBand(items, placed);
            break;
        default:
            placeBand(items, placed);
            break;
        }
        if (!visit(part, items))
            return false;
    }
    return true;
}

void Report::placeTitle(Drawing::Page& page, double y) const
{
    const double left = m_layout.leftMargin;
    const double width = m_layout.listWidth;
    const int row = m_rows.rows.isEmpty() ? -1 : 0;
    const QString date = Moment::dateToDisplay(m_runDate);
    switch (m_layout.titleStyle) {
    case TitleStyle::DateUnder:
        page.items << text(left, y, width, 8, evaluate(m_title, row), titleFont, Qt::AlignHCenter);
        page.items << text(left, y + 8, width, 5, date, dateFont, Qt::AlignRight);
        break;
    case TitleStyle::DateOnTitleLine:
        page.items << text(left, y, width, 8, evaluate(m_title, row), titleFont, Qt::AlignHCenter);
        page.items << text(left, y, width, 8, date, dateFont, Qt::AlignRight);
        break;
    case TitleStyle::StudentTitle:
        page.items << text(left, y, width, 8, evaluate(m_title, row), titleFont, Qt::AlignHCenter);
        page.items << text(left, y + 8, width, 5, date, dateFont, Qt::AlignHCenter);
        placeStudentBox(page, y + 17, row);
        break;
    case TitleStyle::StudentFrame:
        page.items << Drawing::Box{QRectF(left, y, width, 18), rowRule * 1.5, {}};
        page.items << text(left + 2, y + 1, width - 4, 8, evaluate(m_title, row), titleFont, Qt::AlignLeft);
        page.items << text(left + 2, y + 1, width - 4, 8, date, titleFont, Qt::AlignRight);
        page.items << text(left + 2, y + 9, width - 4, 8, evaluate(m_titleSecondLine, row), titleFont,
                           Qt::AlignLeft);
        break;
    }
}

void Report::placeStudentBox(Drawing::Page& page, double y, int row) const
{
    const double left = m_layout.leftMargin;
    const double width = m_layout.listWidth;
    page.items << Drawing::Box{QRectF(left, y, width, studentBoxHeight), rowRule * 1.5, {}};
    const double inner = width - 4;
    const double classWidth = inner * 0.25;
    const double numberWidth = inner * 0.28;
    double x = left + 2;
    page.items << text(x, y, classWidth, studentBoxHeight,
                       u"Sınıfı: "_s + value(row, m_rows.columnIndex(u"OGRSNF"_s)) + u" / "_s +
                           value(row, m_rows.columnIndex(u"OGRSB"_s)),
                       captionFont, Qt::AlignLeft);
    x += classWidth;
    page.items << text(x, y, numberWidth, studentBoxHeight,
                       u"Numarası: "_s + value(row, m_rows.columnIndex(u"OGRNMR"_s)), captionFont,
                       Qt::AlignLeft);
    x += numberWidth;
    page.items << text(x, y, inner - classWidth - numberWidth, studentBoxHeight,
                       u"Adı Soyadı: "_s + value(row, m_rows.columnIndex(u"OGRAD"_s)) + u' ' +
                           value(row, m_rows.columnIndex(u"OGRSYD"_s)),
                       captionFont, Qt::AlignLeft);
}

void Report::placeHeading(Drawing::Page& page, double y) const
{
    double x = m_layout.leftMargin;
    for (const ReportColumn& column : m_layout.columns) {
        if (!column.caption.isEmpty()) {
            page.items << text(x + cellPadding, y, column.width - 2 * cellPadding, headingTextHeight,
                               column.caption, headingFont,
                               column.captionCentred ? Qt::AlignHCenter : Qt::AlignLeft);
        }
        x += column.width;
    }
    const double ruleY = y + headingTextHeight + 0.3;
    page.items << Drawing::Line{QPointF(m_layout.leftMargin, ruleY),
                                QPointF(m_layout.leftMargin + m_layout.listWidth, ruleY),
                                m_layout.thinHeadingRule ? rowRule : headingRule, false};
}

void Report::placeRow(Drawing::Page& page, double y, int row, int number) const
{
    const double left = m_layout.leftMargin;
    if (m_layout.shadeEvenRows && number % 2 == 0)
        page.items << Drawing::Box{QRectF(left, y, m_layout.listWidth, rowHeight), 0, shade};
    double x = left;
    for (size_t c = 0; c < m_cells.size(); ++c) {
        const ReportColumn& column = m_layout.columns[qsizetype(c)];
        QString cell = evaluate(m_cells[c], row, number);
        if (!cell.isEmpty()) {
            page.items << text(x + cellPadding, y, column.width - 2 * cellPadding, rowHeight, std::move(cell),
                               cellFont, column.centred ? Qt::AlignHCenter : Qt::AlignLeft);
        }
        x += column.width;
    }
    page.items << Drawing::Line{QPointF(left, y + rowHeight),
                                QPointF(left + m_layout.listWidth, y + rowHeight), rowRule,
                                m_layout.dottedRowRules};
}

QPointF Report::labelCorner(int slot) const
{
    return QPointF(labelMargin + (slot / labelsPerColumn) * labelWidth,
                   labelMargin + (slot % labelsPerColumn) * labelHeight) +
           m_layout.labels.offset;
}

void Report::placeLabelFrame(Drawing::Page& page, int slot) const
{
    const QPointF corner = labelCorner(slot);
    page.items << Drawing::Box{QRectF(corner, QSizeF(labelWidth, labelHeight)), 0.2, QColor()};
    page.items << Drawing::Text{QRectF(corner + QPointF(labelPadding, labelPadding),
                                       QSizeF(labelWidth - 2 * labelPadding, labelHeight - 2 * labelPadding)),
                                QString::number(slot + 1), labelFont, Qt::AlignCenter};
}

Report::LabelContent Report::labelContent(int row) const
{
    const QString code = value(row, m_rows.columnIndex(u"Barkod"_s)).trimmed();
    if (!m_layout.labels.bookLabels) {
        // A code that cannot be drawn as stored is never replaced by another number.
        if (const auto digits = Ean13::labelDigits(code))
            return {Drawing::Symbology::Ean13, *digits, symbolWidth};
        return {std::nullopt, u"Geçersiz kod"_s, 0};
    }
    if (const auto digits = Ean13::bookDigits(code))
        return {Drawing::Symbology::Ean13, *digits, symbolWidth};
    const auto symbol = Barcodes::symbol(Drawing::Symbology::Code128, code);
    const double module =
        symbol ? std::min(moduleWidth, (labelWidth - 2 * labelPadding) / symbol->modules()) : 0;
    if (symbol && module >= narrowestModule)
        return {Drawing::Symbology::Code128, code, symbol->modules() * module};
    // Too long for a symbol, or a character Code 128 cannot carry: the number itself.
    return {std::nullopt, code.isEmpty() ? u"Geçersiz kod"_s : code, 0};
}

QString Report::labelText(int row) const
{
    return labelContent(row).text;
}

void Report::placeLabel(Drawing::Page& page, int slot, int row) const
{
    const QPointF corner = labelCorner(slot);
    const LabelContent content = labelContent(row);
    const bool book = m_layout.labels.bookLabels;
    const double height = book ? bookSymbolHeight : symbolHeight;
    if (content.symbology) {
        // Code sheets keep the symbol 4 mm from the label's edge; book labels centre it.
        const double left = book ? (labelWidth - content.width) / 2 : symbolLeft;
        page.items << Drawing::Barcode{
            QRectF(corner + QPointF(left, symbolTop), QSizeF(content.width, height)), content.text,
            *content.symbology};
    } else if (!book) {
        page.items << Drawing::Text{
            QRectF(corner + QPointF(symbolLeft, symbolTop), QSizeF(symbolWidth, height)), content.text,
            labelFont, Qt::AlignCenter};
    } else {
        // A book number in plain text, on as many lines of fifteen characters as it needs
        // (a book number has at most 30).
        const QString& shown = content.text;
        const qsizetype lines = std::min<qsizetype>(2, (shown.size() + 14) / 15);
        const qsizetype length = (shown.size() + lines - 1) / lines;
        const double lineHeight = height / double(lines);
        for (qsizetype line = 0; line < lines; ++line) {
            page.items << Drawing::Text{
                QRectF(corner + QPointF(labelPadding, symbolTop + double(line) * lineHeight),
                       QSizeF(labelWidth - 2 * labelPadding, lineHeight)),
                line + 1 < lines ? shown.mid(line * length, length) : shown.mid(line * length), labelFont,
                Qt::AlignCenter};
        }
    }
    const QString title = book ? value(row, m_rows.columnIndex(u"KTPADI"_s)).simplified() : QString();
    if (!title.isEmpty()) {
        page.items << Drawing::Text{QRectF(corner + QPointF(labelPadding, bookTitleTop),
                                           QSizeF(labelWidth - 2 * labelPadding, bookTitleHeight)),
                                    title, bookTitleFont, Qt::AlignCenter};
    }
}

QString Report::title() const
{
    if (m_layout.labelSheet)
        return m_layout.name;
    return evaluate(m_title, m_rows.rows.isEmpty() ? -1 : 0);
}

QStringList Report::cells(int row) const
{
    // The row number of a report row is its position in the report, or within its group.
    int number = row + 1;
    if (m_layout.numbering == Numbering::PerGroup) {
        const auto after = std::upper_bound(m_groups.begin(), m_groups.end(), row,
                                            [](int r, const Group& group) { return r < group.first; });
        if (after != m_groups.begin())
            number = row - std::prev(after)->first + 1;
    }
    QStringList result;
    for (const Template& cell : m_cells)
        result << evaluate(cell, row, number);
    return result;
}

QString Report::toText() const
{
    QString result;
    for (int p = 0; p < pageCount(); ++p) {
        result += u"page %1\n"_s.arg(p + 1);
        result += Drawing::toText(page(p));
    }
    return result;
}
