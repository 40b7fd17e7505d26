#include "FramePictures.h"
#include "LinkLabel.h"

#include <QFrame>
#include <QSvgRenderer>
#include <QTest>

using namespace Qt::StringLiterals;
using FramePictures::Picture;

Q_DECLARE_METATYPE(LinkColours)

class FrameWidgetsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initFrameResources(); }
    void reportLinkColoursFollowThePointer_data();
    void reportLinkColoursFollowThePointer();
    void archiveLinkFramesTurnCreamOnHover();
    void everyPictureIsAValidSvg();
};

void FrameWidgetsTest::reportLinkColoursFollowThePointer_data()
{
    QTest::addColumn<LinkColours>("colours");
    QTest::addColumn<QColor>("atStart");
    QTest::addColumn<QColor>("afterLeave");
    QTest::newRow("class lists") << ReportLinkColours::classLists() << QColor(24, 89, 160)
                                 << QColor(24, 89, 160);
    QTest::newRow("whole school") << ReportLinkColours::wholeSchool() << QColor(6, 74, 130)
                                  << QColor(56, 109, 109);
    QTest::newRow("selected students")
        << ReportLinkColours::selectedStudents() << QColor(0, 0, 128) << QColor(43, 43, 85);
    QTest::newRow("overdue books") << ReportLinkColours::overdueBooks() << QColor(0, 0, 128)
                                   << QColor(79, 0, 39);
}

void FrameWidgetsTest::reportLinkColoursFollowThePointer()
{
    QFETCH(LinkColours, colours);
    QFETCH(QColor, atStart);
    QFETCH(QColor, afterLeave);
    LinkLabel link(u">>>> Sınıf Listesi"_s, colours);
    QVERIFY(link.font().bold());
    QCOMPARE(link.palette().color(QPalette::WindowText), atStart);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(&link, &enter);
    QCOMPARE(link.palette().color(QPalette::WindowText), QColor(168, 0, 0));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&link, &leave);
    QCOMPARE(link.palette().color(QPalette::WindowText), afterLeave);
    QVERIFY(link.font().bold());
}

void FrameWidgetsTest::archiveLinkFramesTurnCreamOnHover()
{
    QFrame shape;
    LinkLabel link(u">>>> Arşiv Raporları"_s, ReportLinkColours::navy().atStart,
                   ReportLinkColours::navy().afterLeave, &shape);
    link.setFrameShape(&shape, ReportLinkColours::archiveShapeResting(),
                       ReportLinkColours::archiveShapeHover());
    QCOMPARE(shape.palette().color(QPalette::Window), QColor(157, 200, 200));
    link.hoverEnter();
    QCOMPARE(shape.palette().color(QPalette::Window), QColor(255, 251, 240));
    link.hoverLeave();
    QCOMPARE(shape.palette().color(QPalette::Window), QColor(157, 200, 200));
    QCOMPARE(link.textColour(), QColor(0, 0, 128));
}

void FrameWidgetsTest::everyPictureIsAValidSvg()
{
    for (int i = int(Picture::Backdrop); i <= int(Picture::CloseButton); ++i) {
        QSvgRenderer renderer(FramePictures::path(Picture(i)));
        QVERIFY2(renderer.isValid(), qPrintable(FramePictures::path(Picture(i))));
        QVERIFY(!FramePictures::icon(Picture(i)).pixmap(32, 32).isNull());
    }
}

QTEST_MAIN(FrameWidgetsTest)
#include "FrameWidgetsTest.moc"
