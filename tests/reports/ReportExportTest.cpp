#include "ReportExport.h"

#include "ForbiddenTargets.h"
#include "Report.h"
#include "ReportFixtures.h"
#include "TempLibrary.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <unzip.h>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(ReportExport::Format)
Q_DECLARE_METATYPE(ReportRows)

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

// What a poppler tool prints; empty when it is not installed or fails.
QString toolOutput(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A page's text as pdftotext lays it out, blanks runs made one and empty lines dropped: what a
// reader finds on the page, whichever writer placed it.
QStringList pageText(const QString& pdf, int page)
{
    const QString number = QString::number(page);
    const QString text =
        toolOutput(u"pdftotext"_s, {u"-layout"_s, u"-f"_s, number, u"-l"_s, number, pdf, u"-"_s});
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        const QString simple = line.simplified();
        if (!simple.isEmpty())
            lines << simple;
    }
    return lines;
}

QByteArray head(const QString& path, int size)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(size) : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// The shared strings of an XLSX, by index.
QStringList sharedStrings(const QString& path)
{
    QStringList shared;
    QXmlStreamReader strings(zipEntry(path, "xl/sharedStrings.xml"));
    while (!strings.atEnd()) {
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == u"t")
            shared << strings.readElementText();
    }
    return shared;
}

// A text of an exported document, with the alignment of its paragraph ('l', 'c', 'r'; '?' where
// the format does not say).
struct Found
{
    QString text;
    char align = '?';
};

// Every text of an exported XLSX, DOCX or ODT in document order, read from its XML the way a
// reader of the format would: spreadsheet cells (shared or inline strings, numbers), document
// runs and paragraphs; a tab separates texts.
QList<Found> documentTexts(const QString& path)
{
    QList<Found> found;
    const QString suffix = QFileInfo(path).suffix();
    if (suffix == u"xlsx") {
        const QStringList shared = sharedStrings(path);
        QXmlStreamReader sheet(zipEntry(path, "xl/worksheets/sheet1.xml"));
        QString type;
        while (!sheet.atEnd()) {
            if (sheet.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (sheet.name() == u"c")
                type = sheet.attributes().value(QLatin1StringView("t")).toString();
            else if (sheet.name() == u"t")
                found.append({sheet.readElementText()});
            else if (sheet.name() == u"v")
                found.append({type == u"s" ? shared.value(sheet.readElementText().toInt()) : sheet.readElementText()});
        }
        return found;
    }
    const bool word = suffix == u"docx";
    QXmlStreamReader reader(zipEntry(path, word ? "word/document.xml" : "content.xml"));
    char align = '?';
    QString text;
    bool inParagraph = false;
    const auto flush = [&] {
        if (!text.isEmpty())
            found.append({text, align});
        text.clear();
    };
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        const QStringView name = reader.qualifiedName();
        if (token == QXmlStreamReader::StartElement) {
            if (name == u"w:p" || name == u"text:p") {
                inParagraph = true;
                align = word ? 'l' : reader.attributes().value(QLatin1StringView("text:style-name")).at(2).toLatin1();
            } else if (name == u"w:jc") {
                align = reader.attributes().value(QLatin1StringView("w:val")).at(0).toLatin1();
            } else if (name == u"w:tab" || name == u"text:tab") {
                flush();
            } else if (name == u"w:t") {
                text += reader.readElementText();
                flush();
            }
        } else if (token == QXmlStreamReader::Characters && inParagraph && !word) {
            text += reader.text();
        } else if (token == QXmlStreamReader::EndElement && (name == u"w:p" || name == u"text:p")) {
            flush();
            inParagraph = false;
        }
    }
    return found;
}

// Where each of `wanted` stands among the texts, one after another (blanks around ignored);
// the first one missing is named.
QString missingInOrder(const QList<Found>& texts, const QStringList& wanted)
{
    qsizetype at = 0;
    for (const QString& text : wanted) {
        while (at < texts.size() && texts.at(at).text.trimmed() != text)
            ++at;
        if (at == texts.size())
            return text;
        ++at;
    }
    return {};
}

// The texts of an XLSX's cells by (row, column), counted from 0, and the width of each column
// in characters.
struct Sheet
{
    QMap<std::pair<int, int>, QString> cells;
    QMap<int, double> widths;
};

Sheet readSheet(const QString& path)
{
    Sheet result;
    const QStringList shared = sharedStrings(path);
    QXmlStreamReader sheet(zipEntry(path, "xl/worksheets/sheet1.xml"));
    QString type;
    std::pair<int, int> at;
    while (!sheet.atEnd()) {
        if (sheet.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attribute = [&](const char* name) {
            return sheet.attributes().value(QLatin1StringView(name)).toString();
        };
        if (sheet.name() == u"col") {
            for (int c = attribute("min").toInt(); c <= attribute("max").toInt(); ++c)
                result.widths[c - 1] = attribute("width").toDouble();
        } else if (sheet.name() == u"c") {
            type = attribute("t");
            const QString reference = attribute("r");
            int column = 0;
            qsizetype i = 0;
            for (; i < reference.size() && reference.at(i).isLetter(); ++i)
                column = column * 26 + (reference.at(i).unicode() - u'A' + 1);
            at = {reference.mid(i).toInt() - 1, column - 1};
        } else if (sheet.name() == u"v") {
            const QString value = sheet.readElementText();
            result.cells[at] = type == u"s" ? shared.value(value.toInt()) : value;
        } else if (sheet.name() == u"t") { // an inline string
            result.cells[at] = sheet.readElementText();
        }
    }
    return result;
}

const Found* findText(const QList<Found>& texts, const QString& text)
{
    for (const Found& found : texts) {
        if (found.text == text)
            return &found;
    }
    return nullptr;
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
    void pdfPagesCarryWhatQtsWriterPrints_data();
    void pdfPagesCarryWhatQtsWriterPrints();
    void pdfLabelsScan();
    void spreadsheetHoldsRowsUnderCaptions();
    void documentsHoldTitleAndTable();
    void pngWritesOneFileAPage();
    void unwritablePathIsRefusedWithAMessage();
    void cancelledExportLeavesTheOldFile();
    void tableExportsCarryEveryTextInReadingOrder_data();
    void tableExportsCarryEveryTextInReadingOrder();
    void documentTablesTakeTheLayoutsWidthsAndAlignments();
    void labelSheetsExportWhatTheSheetPrints_data();
    void labelSheetsExportWhatTheSheetPrints();
    void pngPagesAreReplacedAllOrNone();
    void failedReplacementKeepsTheOldFile_data();
    void failedReplacementKeepsTheOldFile();
    void rulesStayWholeAboveShadedRows();
    void spreadsheetCellsShowTheirWholeText();
    void refusesTargetsThatLeadOntoTheLibrary_data();
    void refusesTargetsThatLeadOntoTheLibrary();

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

void ReportExportTest::pdfPagesCarryWhatQtsWriterPrints_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<ReportRows>("rows");
    QTest::addRow("book list") << u"ktplist"_s << ReportFixtures::books(100);
    QTest::addRow("grouped by branch") << u"Arsivsinifliste"_s << ReportFixtures::readingCounts({30, 10});
    QTest::addRow("loans per student") << u"snfayrlist"_s << ReportFixtures::loanHistory(3, 20);
    QTest::addRow("notices") << u"gecikmebildirim"_s << ReportFixtures::lateLoans({1, 3, 2, 5, 1, 1, 2});
    QTest::addRow("label sheet") << u"Barkodyaz"_s << ReportFixtures::labels(ReportFixtures::labelCodes(30));
}

// The program's writer and Qt's (the printer's path) give the same pages: count and text, with
// the report font embedded as a subset and mapped back to its characters.
void ReportExportTest::pdfPagesCarryWhatQtsWriterPrints()
{
    QFETCH(QString, layout);
    QFETCH(ReportRows, rows);
    if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const Report report(*ReportLayouts::find(layout), rows, ReportFixtures::runDate());
    const QString own = m_dir.filePath(u"own.pdf"_s);
    const QString qt = m_dir.filePath(u"qt.pdf"_s);
    QVERIFY(ReportExport::toPdf(report, own).done);
    QVERIFY(ReportExport::toQtPdf(report, qt).done);

    const QString info = toolOutput(u"pdfinfo"_s, {own});
    QVERIFY2(info.contains(QRegularExpression(u"Pages: +%1\n"_s.arg(report.pageCount()))), qPrintable(info));
    QCOMPARE(toolOutput(u"pdfinfo"_s, {qt}).section(u"Pages:"_s, 1).section(u'\n', 0, 0),
             info.section(u"Pages:"_s, 1).section(u'\n', 0, 0));
    for (int p = 1; p <= report.pageCount(); ++p) {
        const QStringList text = pageText(own, p);
        QVERIFY(!text.isEmpty());
        QCOMPARE(text, pageText(qt, p));
    }

    const QStringList fonts = toolOutput(u"pdffonts"_s, {own}).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(fonts.size() >= 3); // header, rule, fonts
    for (const QString& line : fonts.mid(2)) {
        // A subset's name starts with six capitals and a plus; embedded, subset, mapped to text.
        QVERIFY2(line.contains(QRegularExpression(u"^[A-Z]{6}\\+LiberationSans"_s)), qPrintable(line));
        QVERIFY2(line.contains(QRegularExpression(u" yes +yes +yes "_s)), qPrintable(line));
    }
}

// The bars and digits of the program's writer read back as the codes the sheet holds, from a
// 300 dpi rendering of the file.
void ReportExportTest::pdfLabelsScan()
{
    if (QStandardPaths::findExecutable(u"zbarimg"_s).isEmpty() ||
        QStandardPaths::findExecutable(u"pdftoppm"_s).isEmpty())
        QSKIP("zbarimg (zbar-tools) or pdftoppm (poppler-utils) is not installed");
    const Report report(*ReportLayouts::find(u"Barkodyaz"_s),
                        ReportFixtures::labels(ReportFixtures::labelCodes(12)), ReportFixtures::runDate());
    QStringList printed;
    for (const Drawing::Item& item : report.page(0).items) {
        if (const auto* code = std::get_if<Drawing::Barcode>(&item))
            printed << code->digits;
    }
    QVERIFY(printed.size() >= 3);
    const QString pdf = m_dir.filePath(u"etiket.pdf"_s);
    QVERIFY(ReportExport::toPdf(report, pdf).done);
    const QString image = m_dir.filePath(u"etiket"_s);
    toolOutput(u"pdftoppm"_s, {u"-r"_s, u"300"_s, u"-gray"_s, u"-png"_s, u"-singlefile"_s, pdf, image});
    QStringList read =
        toolOutput(u"zbarimg"_s, {u"-q"_s, u"--raw"_s, image + u".png"_s}).split(u'\n', Qt::SkipEmptyParts);
    read.sort();
    printed.sort();
    QCOMPARE(read, printed);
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

void ReportExportTest::tableExportsCarryEveryTextInReadingOrder_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("layout");
    for (const QString& suffix : {u"xlsx"_s, u"docx"_s, u"odt"_s}) {
        QTest::addRow("snfayrlist %s", qPrintable(suffix)) << suffix << u"snfayrlist"_s;
        QTest::addRow("Arsivsinifliste %s", qPrintable(suffix)) << suffix << u"Arsivsinifliste"_s;
    }
}

void ReportExportTest::tableExportsCarryEveryTextInReadingOrder()
{
    QFETCH(QString, suffix);
    QFETCH(QString, layout);
    const bool detailed = layout == u"snfayrlist";
    const Report report(*ReportLayouts::find(layout),
                        detailed ? ReportFixtures::loanHistory(3, 3) : ReportFixtures::readingCounts({3, 2}),
                        ReportFixtures::runDate());
    const QStringList wanted =
        detailed ? QStringList{u"7. Sınıflar Ayrıntılı Kitap Okuma Listesi"_s,
                               u"12.12.2026"_s,
                               u"Sınıfı: 7 / B"_s,
                               u"Numarası: 200"_s,
                               u"Adı Soyadı: Zeynep Yılmaz"_s,
                               u"Kitap Adı"_s,
                               u"Kitap 1 – Şeker Portakalı"_s,
                               u"Kitap 3 – Şeker Portakalı"_s,
                               u"Numarası: 201"_s,
                               u"Adı Soyadı: Ömer Öztürk"_s,
                               u"Kitap Adı"_s,
                               u"Kitap 1 – Şeker Portakalı"_s,
                               u"Numarası: 202"_s}
                 : QStringList{u"2025-2026 Dönem 6. Sınıflar Okuma Listesi"_s,
                               u"6 / A Sınıfı"_s,
                               u"Adı Soyadı"_s,
                               u"Zeynep Yılmaz"_s,
                               u"İpek Işık"_s,
                               u"Toplam: 6 Adet kitap okunmuştur."_s,
                               u"6 / B Sınıfı"_s,
                               u"Çınar Çelik"_s,
                               u"Şevval O'Neill"_s,
                               u"Toplam: 9 Adet kitap okunmuştur."_s,
                               u"6. SınıflarToplam 15 Adet kitap okumuştur."_s};
    const QString path = m_dir.filePath(layout + u'.' + suffix);
    const auto format = suffix == u"xlsx"   ? ReportExport::Format::Xlsx
                        : suffix == u"docx" ? ReportExport::Format::Docx
                                            : ReportExport::Format::Odt;
    const auto result = ReportExport::write(format, report, path);
    QVERIFY2(result.done, qPrintable(result.message));
    if (format != ReportExport::Format::Xlsx)
        QVERIFY(wellFormed(zipEntry(path, format == ReportExport::Format::Docx ? "word/document.xml" : "content.xml")));
    const QList<Found> texts = documentTexts(path);
    const QString missing = missingInOrder(texts, wanted);
    QVERIFY2(missing.isEmpty(), qPrintable(u"not in its place: "_s + missing));
}

void ReportExportTest::documentTablesTakeTheLayoutsWidthsAndAlignments()
{
    // ktplist: 14, 16, 75, 50, 17, 17 mm; "Sıra", "Yazarı", "Sayısı", "Raf" centred.
    const QList<double> widths = {14, 16, 75, 50, 17, 17};
    const QString docx = m_dir.filePath(u"hizalar.docx"_s);
    const QString odt = m_dir.filePath(u"hizalar.odt"_s);
    QVERIFY(ReportExport::toDocx(*m_report, docx).done);
    QVERIFY(ReportExport::toOdt(*m_report, odt).done);

    static const QRegularExpression gridColumn(u"<w:gridCol w:w=\"(\\d+)\"/>"_s);
    static const QRegularExpression tableColumn(
        u"style:name=\"Sutun\\d+\" style:family=\"table-column\"><style:table-column-properties "
        u"style:column-width=\"([\\d.]+)mm\""_s);
    const QList<std::pair<QString, const QRegularExpression*>> cases = {{docx, &gridColumn}, {odt, &tableColumn}};
    for (const auto& [path, pattern] : cases) {
        const QString xml = QString::fromUtf8(zipEntry(path, path.endsWith(u"docx") ? "word/document.xml" : "content.xml"));
        QList<double> found;
        for (auto m = pattern->globalMatch(xml); m.hasNext() && found.size() < widths.size();)
            found << m.next().captured(1).toDouble();
        QCOMPARE(found.size(), widths.size());
        for (qsizetype c = 1; c < widths.size(); ++c)
            QVERIFY2(qAbs(found[c] / found[0] - widths[c] / widths[0]) < 0.01, qPrintable(path));

        const QList<Found> texts = documentTexts(path);
        const QList<std::pair<QString, char>> aligned = {{u"Sıra"_s, 'c'},
                                                         {u"Kitap Adı"_s, 'l'},
                                                         {u"Küçük Prens 7"_s, 'l'},
                                                         {u"Antoine de Saint-Exupéry"_s, 'c'},
                                                         {u"Kitap Listesi"_s, 'c'},
                                                         {u"12.12.2026"_s, 'r'}};
        for (const auto& [text, align] : aligned) {
            const Found* found = findText(texts, text);
            QVERIFY2(found, qPrintable(text));
            QVERIFY2(found->align == align, qPrintable(path + u": "_s + text));
        }
    }
}

void ReportExportTest::labelSheetsExportWhatTheSheetPrints_data()
{
    QTest::addColumn<ReportExport::Format>("format");
    QTest::addColumn<QString>("layout");
    for (const QString& layout : {u"Barkodyaz"_s, u"Barkodsrlyaz"_s}) {
        QTest::addRow("%s xlsx", qPrintable(layout)) << ReportExport::Format::Xlsx << layout;
        QTest::addRow("%s docx", qPrintable(layout)) << ReportExport::Format::Docx << layout;
        QTest::addRow("%s odt", qPrintable(layout)) << ReportExport::Format::Odt << layout;
    }
}

void ReportExportTest::labelSheetsExportWhatTheSheetPrints()
{
    QFETCH(ReportExport::Format, format);
    QFETCH(QString, layout);
    // A wrong check digit, a short code, a code with a letter: each prints otherwise than it is stored.
    const QStringList codes = {u"8690000000018"_s, u"8690000000011"_s, u"12345"_s, u"86900A"_s};
    const Report report(*ReportLayouts::find(layout), ReportFixtures::labels(codes), ReportFixtures::runDate());
    QStringList printed;
    for (const Drawing::Item& item : report.page(0).items) {
        if (const auto* code = std::get_if<Drawing::Barcode>(&item))
            printed << code->digits;
        else if (const auto* text = std::get_if<Drawing::Text>(&item))
            printed << text->text;
    }
    QCOMPARE(printed.size(), codes.size());

    const QString path = m_dir.filePath(u"etiket."_s + ReportExport::info(format).suffix);
    QVERIFY(ReportExport::write(format, report, path).done);
    const QList<Found> texts = documentTexts(path);
    QVERIFY2(missingInOrder(texts, printed).isEmpty(), qPrintable(missingInOrder(texts, printed)));
    int storedOnly = 0;
    for (const QString& stored : codes) {
        if (printed.contains(stored))
            continue;
        ++storedOnly;
        QVERIFY2(!findText(texts, stored), qPrintable(stored));
    }
    QVERIFY(storedOnly >= 2);
}

// A text with a filled cell after it is cut at that cell: the columns up to it must hold it
// ("Sınıfı: 7 / B" of a group box, beside "Numarası: 200").
void ReportExportTest::spreadsheetCellsShowTheirWholeText()
{
    for (const QString& layout : {u"snfayrlist"_s, u"Arsivsinifliste"_s, u"snflist"_s}) {
        const Report report(*ReportLayouts::find(layout),
                            layout == u"snfayrlist" ? ReportFixtures::loanHistory(3, 3)
                                                    : ReportFixtures::readingCounts({3, 2}),
                            ReportFixtures::runDate());
        const QString path = m_dir.filePath(layout + u".xlsx"_s);
        QVERIFY(ReportExport::toXlsx(report, path).done);
        const Sheet sheet = readSheet(path);
        QVERIFY(!sheet.cells.isEmpty());
        bool sawGroup = false;
        for (auto cell = sheet.cells.cbegin(); cell != sheet.cells.cend(); ++cell) {
            const auto [row, column] = cell.key();
            sawGroup = sawGroup || cell.value().startsWith(u"Sınıfı:"_s);
            int next = column + 1;
            while (next < column + 200 && !sheet.cells.contains({row, next}))
                ++next;
            if (next == column + 200)
                continue; // runs on over empty cells
            double room = 0;
            for (int c = column; c < next; ++c)
                room += sheet.widths.value(c, 8.43);
            QVERIFY2(room >= cell.value().size(),
                     qPrintable(u"%1: \"%2\" in %3 characters"_s.arg(layout, cell.value()).arg(room)));
        }
        QVERIFY2(layout != u"snfayrlist" || sawGroup, qPrintable(layout));
    }
}

void ReportExportTest::pngPagesAreReplacedAllOrNone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"sayfa.png"_s);
    const QStringList names = ReportExport::pngFileNames(path, 2);
    for (const QString& name : names)
        QVERIFY(writeFile(name, "eski " + name.toUtf8()));
    const auto untouched = [&] {
        for (const QString& name : names)
            QCOMPARE(head(name, 1000), "eski " + name.toUtf8());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), names.size());
    };

    // Cancelled while page 2 is written: page 1 is done, yet neither file changes.
    const auto cancelled = ReportExport::toPng(*m_report, path, 50, [](int done, int) { return done < 2; });
    QVERIFY(!cancelled.done);
    QCOMPARE(cancelled.message, u"Dışa aktarma iptal edildi."_s);
    untouched();

    // Page 2 cannot be put in place (a folder took its name while the pages were drawn) after
    // page 1 was: page 1 gets its old file back.
    QVERIFY(QFile::remove(names.at(1)));
    const auto failed = ReportExport::toPng(
        *m_report, path, 50, [&](int, int) { return QDir().mkpath(names.at(1) + u"/dolu"_s); });
    QVERIFY(!failed.done);
    QCOMPARE(failed.message, u"Dosya yazılamadı: "_s + QDir::toNativeSeparators(names.at(1)));
    QCOMPARE(head(names.at(0), 1000), "eski " + names.at(0).toUtf8());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(names.at(0)).fileName()});

    // With room for both, both are replaced.
    QVERIFY(QDir(names.at(1)).removeRecursively());
    QVERIFY(ReportExport::toPng(*m_report, path, 50).done);
    for (const QString& name : names)
        QCOMPARE(head(name, 4), QByteArray("\x89PNG"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), names.size());
}

void ReportExportTest::failedReplacementKeepsTheOldFile_data()
{
    QTest::addColumn<ReportExport::Format>("format");
    for (const ReportExport::FormatInfo& format : ReportExport::formats())
        QTest::addRow("%s", qPrintable(format.suffix)) << format.format;
}

void ReportExportTest::failedReplacementKeepsTheOldFile()
{
    // The new file is complete but cannot take the chosen name (a folder took it while the file
    // was written): nothing there is removed first.
    QFETCH(ReportExport::Format, format);
    QTemporaryDir dir;
    const Report onePage(*ReportLayouts::find(u"ktplist"_s), ReportFixtures::books(5), ReportFixtures::runDate());
    const QString path = dir.filePath(u"rapor."_s + ReportExport::info(format).suffix);
    const auto result = ReportExport::write(format, onePage, path,
                                            [&](int, int) { return QDir().mkpath(path + u"/eski.txt"_s); });
    QVERIFY(!result.done);
    QCOMPARE(result.message, u"Dosya yazılamadı: "_s + QDir::toNativeSeparators(path));
    QVERIFY(QFileInfo(path + u"/eski.txt"_s).isDir());
    QVERIFY(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void ReportExportTest::rulesStayWholeAboveShadedRows()
{
    // ktplist shades every even row; the rule above a shaded row is as thick as the one above
    // a plain row.
    const QString path = m_dir.filePath(u"cizgi.png"_s);
    const Report onePage(*ReportLayouts::find(u"ktplist"_s), ReportFixtures::books(5), ReportFixtures::runDate());
    QVERIFY(ReportExport::toPng(onePage, path, 300).done);
    const QImage page(path);
    const double scale = 300 / 25.4;
    const int x = qRound(10.5 * scale); // inside the list, left of every text
    const auto thickness = [&](double ruleY) {
        int dark = 0;
        for (int y = qRound(ruleY * scale) - 4; y <= qRound(ruleY * scale) + 4; ++y)
            dark += qGray(page.pixel(x, y)) < 128;
        return dark;
    };
    const int abovePlain = thickness(45.9);  // under row 2, above row 3
    const int aboveShaded = thickness(39.7); // under row 1, above the shaded row 2
    QVERIFY(abovePlain >= 2);
    QCOMPARE(aboveShaded, abovePlain);
}

void ReportExportTest::refusesTargetsThatLeadOntoTheLibrary_data()
{
    ForbiddenTargets::addRows();
}

void ReportExportTest::refusesTargetsThatLeadOntoTheLibrary()
{
    // Every format, the preview's and the job's exports alike, refuses before writing anything.
    QFETCH(QString, target);
    TempDataFolder temp;
    ForbiddenTargets::createAndOpen(temp.folder());
    ForbiddenTargets targets(temp.folder());
    const QString path = targets.make(target);
    const Report onePage(*ReportLayouts::find(u"ktplist"_s), ReportFixtures::books(5),
                         ReportFixtures::runDate());
    for (const ReportExport::FormatInfo& format : ReportExport::formats()) {
        const auto result = ReportExport::write(format.format, onePage, path);
        QVERIFY(!result.done);
        QVERIFY2(result.message.contains(QFileInfo(path).fileName()), qPrintable(result.message));
    }
    QVERIFY2(targets.changes().isEmpty(), qPrintable(targets.changes()));
}

QTEST_MAIN(ReportExportTest)
#include "ReportExportTest.moc"
