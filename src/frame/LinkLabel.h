#pragma once

#include <QColor>
#include <QLabel>
#include <QPointer>

// A clickable bold text entry of the report panels. Its font colour turns to hoverColour() while
// the pointer is over it; when the pointer leaves it takes its resting colour, which for some
// entries differs from its colour at start (see ReportLinkColours). Optionally a framing shape
// behind the link changes its background with the hover.
class LinkLabel : public QLabel
{
    Q_OBJECT
public:
    LinkLabel(const QString& text, const QColor& atStart, const QColor& afterLeave,
              QWidget* parent = nullptr);

    static QColor hoverColour() { return QColor(168, 0, 0); }

    QColor textColour() const { return m_current; }
    // A shape behind the link: `resting` at start and after leave, `hover` while hovered.
    void setFrameShape(QWidget* shape, const QColor& resting, const QColor& hover);

    // The pointer entering and leaving, also callable by tests.
    void hoverEnter();
    void hoverLeave();

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void applyColour(const QColor& colour);
    static void fillShape(QWidget* shape, const QColor& colour);

    QColor m_current;
    QColor m_afterLeave;
    QPointer<QWidget> m_shape;
    QColor m_shapeResting;
    QColor m_shapeHover;
};

// The resting colours of the report entries: the colour at start and after the pointer leaves.
struct LinkColours
{
    QColor atStart;
    QColor afterLeave;
};

namespace ReportLinkColours {
// ">>>> Sınıf Listesi", ">>>> Ayrıntılı Sınıf Listesi "
inline LinkColours classLists()
{
    return {QColor(24, 89, 160), QColor(24, 89, 160)};
}
// ">>>> Şube Listesi", ">>>> Ayrıntılı Şube Listesi "
inline LinkColours branchLists()
{
    return {QColor(159, 80, 0), QColor(159, 80, 0)};
}
// ">>>> Tüm Öğrenci Listesi", ">>>> Ayrıntılı Bütün Öğrenciler", ">>>> Okuma Sayısına Göre Liste"
inline LinkColours wholeSchool()
{
    return {QColor(6, 74, 130), QColor(56, 109, 109)};
}
// ">>>> Kitaplar"
inline LinkColours books()
{
    return {QColor(64, 0, 128), QColor(64, 0, 128)};
}
// ">>>> Seçilen Öğrenci Listesi"
inline LinkColours selectedStudents()
{
    return {QColor(0, 0, 128), QColor(43, 43, 85)};
}
// "Günden Daha Eski İade Edilmeyen Kitaplar "
inline LinkColours overdueBooks()
{
    return {QColor(0, 0, 128), QColor(79, 0, 39)};
}
// ">>>> Öğrenciler"
inline LinkColours students()
{
    return {QColor(33, 66, 0), QColor(33, 66, 0)};
}
// ">>>> Arşiv Raporları", ">>>> Dönem Sil"
inline LinkColours navy()
{
    return {QColor(0, 0, 128), QColor(0, 0, 128)};
}
// The framing shape behind ">>>> Arşiv Raporları": resting and hover backgrounds.
inline QColor archiveShapeResting()
{
    return QColor(157, 200, 200);
}
inline QColor archiveShapeHover()
{
    return QColor(255, 251, 240);
}
} // namespace ReportLinkColours
