#include "Ean13.h"
#include "Report.h"
#include "ReportFixtures.h"
#include "ReportPainter.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Prints a sheet as a 300 dpi scan would see it and reads every symbol back with zbarimg.
class LabelScanTest : public QObject
{
    Q_OBJECT
private slots:
    void everyLabelScansBackInOrder_data();
    void everyLabelScansBackInOrder();
};

void LabelScanTest::everyLabelScansBackInOrder_data()
{
    QTest::addColumn<QString>("layoutName");
    QTest::newRow("Barkodyaz") << u"Barkodyaz"_s;
    QTest::newRow("Barkodsrlyaz") << u"Barkodsrlyaz"_s;
}

void LabelScanTest::everyLabelScansBackInOrder()
{
    QFETCH(QString, layoutName);
    const QString zbarimg = QStandardPaths::findExecutable(u"zbarimg"_s);
    if (zbarimg.isEmpty())
        QSKIP("zbarimg (zbar-tools) is not installed");

    const ReportLayout* layout = ReportLayouts::find(layoutName);
    QVERIFY(layout);
    const QStringList codes = ReportFixtures::labelCodes(71);
    const Report report(*layout, ReportFixtures::labels(codes), ReportFixtures::runDate());
    QCOMPARE(report.pageCount(), 2);

    constexpr double dpi = 300;
    constexpr double pixelsPerMm = dpi / 25.4;
    QTemporaryDir dir;
    QStringList files;
    QStringList expected;
    for (int p = 0; p < report.pageCount(); ++p) {
        QImage image(qRound(210 * pixelsPerMm), qRound(297 * pixelsPerMm), QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            ReportPainter::paint(painter, report.page(p), pixelsPerMm);
        }
        if (p == 0)
            image.save(dir.filePath(u"sheet.png"_s));
        // One crop per label, in sheet order, so zbarimg's output order is the labels' order.
        for (int slot = 0; slot < 70 && p * 70 + slot < codes.size(); ++slot) {
            const QRectF label(5 + (slot / 14) * 40, 5 + (slot % 14) * 20, 40, 20);
            const QRect pixels(qRound(label.x() * pixelsPerMm), qRound(label.y() * pixelsPerMm),
                               qRound(label.width() * pixelsPerMm), qRound(label.height() * pixelsPerMm));
            const QString file = dir.filePath(u"label-%1.png"_s.arg(p * 70 + slot, 3, 10, QChar(u'0')));
            QVERIFY(image.copy(pixels).save(file));
            files << file;
            expected << *Ean13::labelDigits(codes.at(p * 70 + slot));
        }
    }

    QProcess scan;
    scan.start(zbarimg, QStringList{u"--quiet"_s, u"--raw"_s, u"-Sdisable"_s, u"-Sean13.enable"_s} + files);
    QVERIFY(scan.waitForFinished(60000));
    const QStringList read =
        QString::fromLatin1(scan.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(read.size(), codes.size());
    QCOMPARE(read, expected);
}

QTEST_MAIN(LabelScanTest)
#include "LabelScanTest.moc"
