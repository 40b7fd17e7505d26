#include "ReportExport.h"

#include "Report.h"
#include "ReportFixtures.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <unzip.h>

using namespace Qt::StringLiterals;

namespace {
QByteArray zipEntry(const QString& path, const char* name)
{
    unzFile zip = unzOpen(QFile::encodeName(path).constData());
    if (!zip)
        return {};
    QByteArray data;
    if (unzLocateFile(zip, name, 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[65536];
        int read = 0;
        while ((read = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            data.append(buffer, read);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return data;
}

bool wellFormed(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

QByteArray head(const QString& path, int size)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray();
}
} // namespace

class ReportExportTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void overwritesTheChosenFile_data();
    void overwritesTheChosenFile();
    void pdfEmbedsItsFonts();
    void spreadsheetHoldsRowsUnderCaptions();
    void documentsHoldTitleAndTable();
    void pngWritesOneFileAPage();
    void unwritablePathIsRefusedWithAMessage();
    void cancelledExportLeavesTheOldFile();

private:
    std::unique_ptr<Report> m_report;
    QTemporaryDir m_dir;
};

void ReportExportTest::initTestCase()
{
    m_report = std::make_unique<Report>(*ReportLayouts::find(u"ktplist"_s), ReportFixtures::books(60),
                                        ReportFixtures::runDate());
    QCOMPARE(m_report->pageCount(), 2);
}

void ReportExportTest::overwritesTheChosenFile_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("signature");
    QTest::newRow("pdf") << u"pdf"_s << QByteArray("%PDF");
    QTest::newRow("xlsx") << u"xlsx"_s << QByteArray("PK");
    QTest::newRow("docx") << u"docx"_s << QByteArray("PK");
    QTest::newRow("odt") << u"odt"_s << QByteArray("PK");
}

void ReportExportTest::overwritesTheChosenFile()
{
    QFETCH(QString, suffix);
    QFETCH(QByteArray, signature);
    const QString path = m_dir.filePath(u"eski."_s + suffix);
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
    }
    int calls = 0;
    const ReportExport::Progress progress = [&calls](int done, int total) {
        ++calls;
        return done <= total;
    };
    ReportExport::Result result;
    if (suffix == u"pdf")
        result = ReportExport::toPdf(*m_report, path, progress);
    else if (suffix == u"xlsx")
        result = ReportExport::toXlsx(*m_report, path, progress);
    else if (suffix == u"docx")
        result = ReportExport::toDocx(*m_report, path, progress);
    else
        result = ReportExport::toOdt(*m_report, path, progress);
    QVERIFY2(result.done, qPrintable(result.message));
    QCOMPARE(head(path, signature.size()), signature);
    QVERIFY(calls > 0);
    QVERIFY(!QFile::exists(path + u".part"_s));
}

void ReportExportTest::pdfEmbedsItsFonts()
{
    const QString pdffonts = QStandardPaths::findExecutable(u"pdffonts"_s);
    if (pdffonts.isEmpty())
        QSKIP("pdffonts (poppler-utils) is not installed");
    const QString path = m_dir.filePath(u"fonts.pdf"_s);
    QVERIFY(ReportExport::toPdf(*m_report, path).done);
    QProcess process;
    process.start(pdffonts, {path});
    QVERIFY(process.waitForFinished());
    const QStringList lines =
        QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(lines.size() >= 3); // header, rule, fonts
    for (const QString& line : lines.mid(2)) {
        QVERIFY2(line.contains(u"LiberationSans"_s), qPrintable(line));
        QVERIFY2(line.contains(u" yes "_s), qPrintable(line)); // embedded
    }
}

void ReportExportTest::spreadsheetHoldsRowsUnderCaptions()
{
    const QString path = m_dir.filePath(u"kitaplar.xlsx"_s);
    QVERIFY(ReportExport::toXlsx(*m_report, path).done);
    const QByteArray sheet = zipEntry(path, "xl/worksheets/sheet1.xml");
    QVERIFY(wellFormed(sheet));
    const QString text = QString::fromUtf8(sheet);
    QVERIFY(text.indexOf(u"Kitap Adı"_s) < text.indexOf(u"Küçük Prens 1<"_s));
    QVERIFY(text.contains(u"Küçük Prens 60<"_s));
    QVERIFY(text.contains(u"Antoine de Saint-Exupéry"_s));
    // Widths fitted to the longest text: the title column is wider than the row number column.
    static const QRegularExpression col(u"<col min=\"(\\d+)\" max=\"\\d+\" width=\"([\\d.]+)\""_s);
    QMap<int, double> widths;
    for (auto m = col.globalMatch(text); m.hasNext();) {
        const auto match = m.next();
        widths[match.captured(1).toInt()] = match.captured(2).toDouble();
    }
    QCOMPARE(widths.size(), 6);
    QVERIFY(widths[4] > widths[1] * 3); // "Antoine de Saint-Exupéry" against "Sıra"
}

void ReportExportTest::documentsHoldTitleAndTable()
{
    const QString docx = m_dir.filePath(u"kitaplar.docx"_s);
    const QString odt = m_dir.filePath(u"kitaplar.odt"_s);
    QVERIFY(ReportExport::toDocx(*m_report, docx).done);
    QVERIFY(ReportExport::toOdt(*m_report, odt).done);
    const QByteArray word = zipEntry(docx, "word/document.xml");
    const QByteArray open = zipEntry(odt, "content.xml");
    QCOMPARE(zipEntry(odt, "mimetype"), QByteArray("application/vnd.oasis.opendocument.text"));
    for (const QByteArray& xml : {word, open}) {
        QVERIFY(wellFormed(xml));
        const QString text = QString::fromUtf8(xml);
        QVERIFY(text.contains(u">Kitap Listesi<"_s));
        QVERIFY(text.contains(u">12.12.2026<"_s));
        QVERIFY(text.contains(u">Yazarı<"_s));
        QVERIFY(text.contains(u">Küçük Prens 60<"_s));
    }
    QVERIFY(wellFormed(zipEntry(docx, "[Content_Types].xml")));
    QVERIFY(wellFormed(zipEntry(odt, "styles.xml")));
}

void ReportExportTest::pngWritesOneFileAPage()
{
    const QString path = m_dir.filePath(u"sayfa.png"_s);
    QVERIFY(ReportExport::toPng(*m_report, path, 50).done);
    const QStringList names = ReportExport::pngFileNames(path, 2);
    QCOMPARE(names, (QStringList{m_dir.filePath(u"sayfa-1.png"_s), m_dir.filePath(u"sayfa-2.png"_s)}));
    for (const QString& name : names) {
        const QImage image(name);
        QCOMPARE(image.size(), QSize(413, 585)); // A4 at 50 dpi
    }
    QCOMPARE(ReportExport::pngFileNames(path, 1), QStringList{path});
}

void ReportExportTest::unwritablePathIsRefusedWithAMessage()
{
    const QString path = m_dir.filePath(u"yok/rapor.xlsx"_s);
    for (const auto& result : {ReportExport::toXlsx(*m_report, path), ReportExport::toPdf(*m_report, path),
                               ReportExport::toDocx(*m_report, path), ReportExport::toOdt(*m_report, path)}) {
        QVERIFY(!result.done);
        QVERIFY(result.message.startsWith(u"Dosya yazılamadı: "_s));
    }
}

void ReportExportTest::cancelledExportLeavesTheOldFile()
{
    const QString path = m_dir.filePath(u"iptal.pdf"_s);
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("eski");
    }
    const auto result = ReportExport::toPdf(*m_report, path, [](int, int) { return false; });
    QVERIFY(!result.done);
    QCOMPARE(result.message, u"Dışa aktarma iptal edildi."_s);
    QCOMPARE(head(path, 100), QByteArray("eski"));
}

QTEST_MAIN(ReportExportTest)
#include "ReportExportTest.moc"
