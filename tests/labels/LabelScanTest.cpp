/*
 * Prints label sheets to 300 dpi images, crops every label place, and reads the crops with the
 * external zbarimg tool. The data rows cover a sequential run, a random run with the sheet
 * shifted, and book labels starting after three used places. Each run's codes come from LabelRun
 * against a TestLibrary database, while the book rows are built by hand. A Report is laid out with
 * LabelSheets and painted page by page with ReportPainter. The decoded list must equal the
 * expected codes exactly, so a wrong symbol, order or placement fails the test.
 */
#include "Ean13.h"
#include "LabelRun.h"
#include "LabelSheets.h"
#include "Report.h"
#include "ReportPainter.h"
#include "TestLibrary.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

// Prints sheets as a 300 dpi scan would see them and reads every symbol back with zbarimg: each
// label must give exactly the text intended for it, in the sheet's order.
class LabelScanTest : public QObject
{
    Q_OBJECT
private slots:
    void everyLabelScansBackInOrder_data();
    void everyLabelScansBackInOrder();
};

void LabelScanTest::everyLabelScansBackInOrder_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("usedLabels");
    QTest::addColumn<QPointF>("offset");
    // Starting at 50 with a count of 71 crosses from two-digit to three-digit numbers and fills
    // more than one 70-place sheet, so the second page is scanned too.
    QTest::newRow("sequential run of 71 across 99 to 100")
        << int(LabelSheets::Kind::Sequential) << 0 << QPointF();
    QTest::newRow("random run of 71, shifted") << int(LabelSheets::Kind::Random) << 0 << QPointF(1.5, -1);
    QTest::newRow("book labels, EAN-13 and Code 128") << int(LabelSheets::Kind::Books) << 3 << QPointF(-1, 1);
}

void LabelScanTest::everyLabelScansBackInOrder()
{
    QFETCH(int, kind);
    QFETCH(int, usedLabels);
    QFETCH(QPointF, offset);
    // The test skips rather than fails when zbarimg is not on the PATH.
    const QString zbarimg = QStandardPaths::findExecutable(u"zbarimg"_s);
    if (zbarimg.isEmpty())
        QSKIP("zbarimg (zbar-tools) is not installed");

    ReportRows rows;
    QStringList expected;
    TestLibrary library;
    LabelRun run(library.db());
    switch (LabelSheets::Kind(kind)) {
    case LabelSheets::Kind::Sequential:
        QVERIFY(run.sequential(u"869"_s, u"71"_s, u"50"_s).isDone());
        rows = run.labelRows();
        break;
    case LabelSheets::Kind::Random:
        QVERIFY(run.random(u"869"_s, u"71"_s).isDone());
        rows = run.labelRows();
        break;
    // The book rows mix numbers that may become EAN-13 with numbers that go out as Code 128.
    // Ean13::bookDigits gives the digits a 12- or 13-digit number is printed with, including an
    // added check digit; any other number is expected back unchanged.
    default: {
        rows.columns = {u"Barkod"_s, u"KTPADI"_s};
        const QStringList numbers{u"400638133393"_s,  u"1234"_s,      u"DEM-001/7"_s,
                                  u"8690000001002"_s, u"98"_s,        u"A-12 B"_s,
                                  u"000000000017"_s,  u"2026/0042"_s, u"8690000001009"_s,
                                  u"KTP 5"_s,         u"77"_s,        u"12345678901234567890"_s};
        for (const QString& number : numbers) {
            rows.rows << QVariantList{number, u"Kitap "_s + number};
            expected << Ean13::bookDigits(number).value_or(number);
        }
        break;
    }
    }
    // The run cases left expected empty, so their expected codes are the first column of the rows
    // LabelRun produced.
    if (expected.isEmpty()) {
        for (const QVariantList& row : rows.rows)
            expected << row.at(0).toString();
    }
    const Report report(LabelSheets::layout(LabelSheets::Kind(kind), usedLabels, offset), rows);

    // 300 dpi is about 11.81 pixels per mm, so an A4 page of 210 by 297 mm becomes 2480 by 3508
    // pixels. 300 / 0.0254 gives 11811 dots per meter for the image's stored resolution.
    constexpr double dpi = 300;
    constexpr double pixelsPerMm = dpi / 25.4;
    QTemporaryDir dir;
    QStringList files;
    for (int p = 0; p < report.pageCount(); ++p) {
        QImage image(qRound(210 * pixelsPerMm), qRound(297 * pixelsPerMm), QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            ReportPainter::paint(painter, report.page(p), pixelsPerMm);
        }
        // One crop per label place, in sheet order (the used places of the first sheet stay
        // empty), so zbarimg's output order is the labels' order.
        for (int slot = p == 0 ? usedLabels : 0; slot < 70; ++slot) {
            // The row index skips the used places on the first page only. With 3 used places, slot
            // 3 of page 0 holds row 0, and slot 0 of page 1 holds row 67.
            const int index = p * 70 + slot - usedLabels;
            if (index >= rows.rows.size())
                break;
            // The places are 40 by 20 mm, 14 per column from a 5 mm margin, filled down each
            // column first. Slot 15 is in column 1, row 1, at (45, 25) mm before the offset.
            const QRectF label(QPointF(5 + (slot / 14) * 40, 5 + (slot % 14) * 20) + offset, QSizeF(40, 20));
            const QRect pixels(qRound(label.x() * pixelsPerMm), qRound(label.y() * pixelsPerMm),
                               qRound(label.width() * pixelsPerMm), qRound(label.height() * pixelsPerMm));
            // The index is zero-padded to three digits so the file names sort in label order.
            const QString file = dir.filePath(u"label-%1.png"_s.arg(index, 3, 10, QChar(u'0')));
            QVERIFY(image.copy(pixels).save(file));
            files << file;
        }
    }

    QProcess scan;
    // --raw prints only the decoded text, one symbol per line. -Sdisable turns every symbology off
    // and the next two options turn on only EAN-13 and Code 128, so nothing else can be misread.
    scan.start(zbarimg, QStringList{u"--quiet"_s, u"--raw"_s, u"-Sdisable"_s, u"-Sean13.enable"_s,
                                    u"-Scode128.enable"_s} +
                            files);
    QVERIFY(scan.waitForFinished(120000));
    const QStringList read =
        QString::fromLatin1(scan.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(read, expected);
}

QTEST_MAIN(LabelScanTest)
#include "LabelScanTest.moc"
