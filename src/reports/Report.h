#pragma once

#include "Clock.h"
#include "DisplayList.h"
#include "ReportLayout.h"
#include "ReportRows.h"

#include <QDate>
#include <QSizeF>
#include <functional>
#include <optional>
#include <vector>

// A layout filled with rows. Construction only paginates (where each band lands: cheap, even
// for a hundred thousand rows); page(i) builds the items of one page when it is asked for, so
// a report of thousands of pages opens as fast as a short one.
//
// Bands print in this order: title (first page only), page header (every page), group header
// (once per group, not repeated on a following page), rows, group footer, summary. A group
// kept together that does not fit the rest of a page starts on a new one; a longer group runs
// on. No band is split across pages.
class Report
{
public:
    Report(const ReportLayout& layout, ReportRows rows, QDate runDate = Clock::today());
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    const ReportLayout& layout() const { return m_layout; }
    const ReportRows& rows() const { return m_rows; }
    QDate runDate() const { return m_runDate; }

    static QSizeF pageSize() { return {210, 297}; } // A4 portrait, mm
    int pageCount() const { return int(m_pageStarts.size()); }
    // The items of page `index` (0-based); an empty page when out of range.
    Drawing::Page page(int index) const;

    // What the table exports carry, in reading order: every band once, as it draws, without
    // the page header repeated on following pages. A heading row and a report row come as
    // their own parts (their texts sit in the layout's columns); everything else (title, group
    // caption, student box, totals, summary) comes as Text. A label sheet gives one Row a label,
    // its items as the sheet prints them. `visit` returns false to stop; walk() then does too.
    enum class Part { Text, Heading, Row };
    using Visitor = std::function<bool(Part, const Drawing::Page& items)>;
    bool walk(const Visitor& visit) const;

    // The report's title, and the printed texts of one row's cells (row number included).
    QString title() const;
    QStringList cells(int row) const;

    // What a label sheet prints for `row`: the thirteen digits of its EAN-13, the text of its
    // Code 128, or what stands in the symbol's place when none can be drawn ("Geçersiz kod", or
    // a book number too long for a symbol); never a number other than the stored one.
    QString labelText(int row) const;

    // Every page in text form, pages separated by "page N" lines (golden files).
    QString toText() const;

private:
    struct Piece
    {
        enum Kind : quint8 { Literal, Column, Date, Moment, Number, Sum, Today } kind;
        int column; // -1 when the rows lack the column: it prints empty
        QString text;
    };
    struct Template
    {
        std::vector<Piece> pieces;
    };
    enum class Band : quint8 { Title, Heading, GroupHeader, Row, GroupFooter, Summary };
    struct Placed
    {
        Band band;
        int row;    // the row a band reads; the group index for a group footer
        int number; // row number of a row band
        float y;    // mm from the top of the page
    };
    struct Group
    {
        int first;
        int end;
    };

    Template compile(const QString& text) const;
    QString evaluate(const Template& text, int row, int number = 0, int group = -1) const;
    QString value(int row, int column) const;
    double sum(int column, int group) const;
    void paginate();
    void paginateLabels();
    void paginateNotices();
    void placeBand(Drawing::Page& page, const Placed& placed) const;
    // The group header's caption and student box (a notice's top on a notice sheet, with the
    // cut line above it when `cut`); returns where its heading row goes.
    double placeGroupTop(Drawing::Page& page, double y, int row, bool cut = false) const;
    double placeNoticeTop(Drawing::Page& page, double y, int row, bool cut) const;
    void placeNoticeBottom(Drawing::Page& page, double y) const;
    double noticeTopHeight() const;
    void placeTitle(Drawing::Page& page, double y) const;
    void placeHeading(Drawing::Page& page, double y) const;
    void placeStudentBox(Drawing::Page& page, double y, int row) const;
    void placeRow(Drawing::Page& page, double y, int row, int number) const;
    int usedLabels() const;
    QPointF labelCorner(int slot) const;
    void placeLabelFrame(Drawing::Page& page, int slot) const;
    void placeLabel(Drawing::Page& page, int slot, int row) const;
    struct LabelContent
    {
        std::optional<Drawing::Symbology> symbology; // none: the text stands where the symbol would
        QString text;
        double width; // of the symbol, mm
    };
    LabelContent labelContent(int row) const;
    double groupHeaderHeight() const;

    ReportLayout m_layout;
    ReportRows m_rows;
    QDate m_runDate;
    int m_groupColumn = -1;
    std::vector<Template> m_cells;
    Template m_title;
    Template m_titleSecondLine;
    Template m_groupCaption;
    Template m_groupFooter;
    Template m_summary;
    Template m_noticePageKey;
    Template m_noticeHeading;
    Template m_noticeSubject;
    Template m_noticeAddress;
    std::vector<Template> m_noticeBody;
    std::vector<Group> m_groups;
    std::vector<Placed> m_placed;
    std::vector<int> m_pageStarts; // index into m_placed of each page's first band
};
