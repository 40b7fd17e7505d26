#include "ReportPreview.h"

#include "PageView.h"
#include "Report.h"
#include "ReportFixtures.h"
#include "ScriptedDialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class ReportPreviewTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensAtFullSizeOnTheFirstPage();
    void paintsOnlyThePagesInView();
    void navigatesBetweenPages();
    void findsTextCaseBlindAcrossPages();
    void exportsToTheChosenFile();

private:
    std::unique_ptr<Report> m_report;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<ReportPreview> m_preview;
};

void ReportPreviewTest::init()
{
    // Some 70 pages of books.
    m_report = std::make_unique<Report>(*ReportLayouts::find(u"ktplist"_s), ReportFixtures::books(3000),
                                        ReportFixtures::runDate());
    m_dialogs.clear();
    m_preview = std::make_unique<ReportPreview>(*m_report, m_dialogs);
    m_preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_preview.get()));
}

void ReportPreviewTest::cleanup()
{
    m_preview.reset();
    m_report.reset();
}

void ReportPreviewTest::opensAtFullSizeOnTheFirstPage()
{
    QVERIFY(m_report->pageCount() > 60);
    QCOMPARE(m_preview->pageView()->zoom(), 1.0);
    QCOMPARE(m_preview->currentPage(), 0);
    QCOMPARE(m_preview->findChild<QComboBox*>(u"zoomComboBox"_s)->currentText(), u"%100"_s);
    QCOMPARE(m_preview->findChild<QSpinBox*>(u"pageSpinBox"_s)->value(), 1);
    QCOMPARE(m_preview->findChild<QLabel*>(u"pageCountLabel"_s)->text().trimmed(),
             u"/ %1"_s.arg(m_report->pageCount()));
    QCOMPARE(m_preview->windowTitle(), u"Kitap Listesi"_s);
}

void ReportPreviewTest::paintsOnlyThePagesInView()
{
    PageView* view = m_preview->pageView();
    view->viewport()->grab();
    QVERIFY(view->pagesPaintedLastTime() >= 1);
    QVERIFY(view->pagesPaintedLastTime() <= 2);
    view->setZoom(0.25);
    view->viewport()->grab();
    QVERIFY(view->pagesPaintedLastTime() < 10);
}

void ReportPreviewTest::navigatesBetweenPages()
{
    const int last = m_report->pageCount() - 1;
    m_preview->goToPage(last);
    QCOMPARE(m_preview->currentPage(), last);
    QCOMPARE(m_preview->findChild<QSpinBox*>(u"pageSpinBox"_s)->value(), last + 1);
    m_preview->goToPage(-5);
    QCOMPARE(m_preview->currentPage(), 0);
    m_preview->findChild<QSpinBox*>(u"pageSpinBox"_s)->setValue(10);
    QCOMPARE(m_preview->currentPage(), 9);
    m_preview->pageView()->setZoom(2.0);
    QCOMPARE(m_preview->currentPage(), 9); // zooming keeps the page in view
}

void ReportPreviewTest::findsTextCaseBlindAcrossPages()
{
    int expected = -1;
    for (int p = 0; p < m_report->pageCount() && expected < 0; ++p) {
        for (const auto& item : m_report->page(p).items) {
            const auto* text = std::get_if<Drawing::Text>(&item);
            if (text && text->text == u"Küçük Prens 2000")
                expected = p;
        }
    }
    QVERIFY(expected > 10);
    QVERIFY(m_preview->findNext(u"KÜÇÜK PRENS 2000"_s));
    QCOMPARE(m_preview->currentPage(), expected);
    QVERIFY(m_dialogs.messages().isEmpty());

    QVERIFY(!m_preview->findNext(u"Sefiller"_s));
    QCOMPARE(m_dialogs.lastMessage(), u"Aranan metin bulunamadı: Sefiller"_s);
    QCOMPARE(m_preview->currentPage(), expected);
}

void ReportPreviewTest::exportsToTheChosenFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"kitaplar"_s);
    m_dialogs.answerFile(path);
    QVERIFY(m_preview->exportAs(ReportPreview::Format::Xlsx));
    QVERIFY(QFileInfo(path + u".xlsx"_s).size() > 0);

    m_dialogs.answerFile(QString()); // cancelled
    QVERIFY(!m_preview->exportAs(ReportPreview::Format::Pdf));
    QVERIFY(!QFile::exists(path + u".pdf"_s));

    m_dialogs.answerFile(dir.filePath(u"yok/kitaplar.pdf"_s));
    QVERIFY(!m_preview->exportAs(ReportPreview::Format::Pdf));
    QVERIFY(m_dialogs.lastMessage().startsWith(u"Dosya yazılamadı: "_s));
    QVERIFY(m_dialogs.unexpected().isEmpty());
}

QTEST_MAIN(ReportPreviewTest)
#include "ReportPreviewTest.moc"
