/*
 * Opens a spreadsheet file given by path and passes it to the reader that fits its content,
 * whatever its extension. The file is first read whole within the byte limit. sniff() then tells
 * the kind by its first bytes: a zip package is opened once, and that same package goes on to the
 * .xlsx or .ods reader. open() returns either a workbook or a ReadProblem, which failureMessage
 * turns into the Turkish sentence the librarian sees.
 */
#include "SheetReading.h"
#include "WriteTargets.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;
using namespace SheetReading;

namespace Spreadsheets {

namespace {

const QByteArray ole2Signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
const QByteArray zipSignature("PK\x03\x04", 4);

bool isOdsPackage(ZipPackage& package)
{
    // Without content.xml the package is not taken as ODS. With it but with no mimetype part, it
    // is taken as ODS anyway.
    if (!package.contains(u"content.xml"_s))
        return false;
    if (!package.contains(u"mimetype"_s))
        return true;
    // Reading the mimetype part counts against the package's inflate budget, like any other part.
    const auto mimetype = package.read(u"mimetype"_s);
    const auto* bytes = std::get_if<QByteArray>(&mimetype);
    return bytes && bytes->contains("opendocument.spreadsheet");
}

// Text has no NUL bytes, except in UTF-16 (which starts with its byte-order mark), and hardly
// any control characters besides tab, line feed, form feed and carriage return.
bool looksLikeText(const QByteArray& bytes)
{
    // A UTF-16 byte-order mark is taken as text without any scan, since UTF-16 text holds NUL
    // bytes.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return true;
    // Only the first 64 KiB are looked at, whatever the file's size.
    const QByteArrayView start = QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), 65536));
    if (start.contains('\0'))
        return false;
    const auto controls = std::count_if(start.begin(), start.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\t' && c != '\n' && c != '\f' && c != '\r') || byte == 0x7F;
    });
    // Fewer than one control character in twenty: in 1000 bytes, 49 pass the test and 50 fail it.
    return controls * 20 < start.size(); // random bytes hold about one in nine, text none
}

struct Sniffed
{
    Kind kind = Kind::Unknown;
    std::unique_ptr<ZipPackage> package;
    std::optional<ReadProblem> problem;
};

// Checked in this order: empty, OLE2 signature (.xls), zip signature, then text (CSV). A zip
// package counts as .xlsx when it has xl/workbook.xml, otherwise it is checked for ODS, and
// failing both it is no spreadsheet.
Sniffed sniff(const QByteArray& bytes, const ReadLimits& limits)
{
    Sniffed result;
    if (bytes.isEmpty()) {
        result.problem = ReadProblem::Empty;
    } else if (bytes.startsWith(ole2Signature)) {
        result.kind = Kind::Xls;
    } else if (bytes.startsWith(zipSignature)) {
        auto opened = ZipPackage::open(bytes, limits);
        if (auto* problem = std::get_if<ReadProblem>(&opened)) {
            result.problem = *problem;
            return result;
        }
        // The opened package is kept so that open() can hand it to its reader without unzipping
        // the bytes a second time.
        result.package = std::move(std::get<std::unique_ptr<ZipPackage>>(opened));
        if (result.package->contains(u"xl/workbook.xml"_s))
            result.kind = Kind::Xlsx;
        else if (isOdsPackage(*result.package))
            result.kind = Kind::Ods;
        else
            result.problem = ReadProblem::NotSpreadsheet;
    } else if (looksLikeText(bytes)) {
        result.kind = Kind::Csv;
    } else {
        result.problem = ReadProblem::NotSpreadsheet;
    }
    return result;
}

std::variant<QByteArray, ReadProblem> fileBytes(const QString& path, const ReadLimits& limits)
{
    // The library's own files are refused before any attempt to open them.
    if (WriteTargets::isProtectedLibraryFile(path))
        return ReadProblem::LibraryFile;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return ReadProblem::CannotOpen;
    // The size is checked before readAll(), so a file over the limit is never loaded into memory.
    if (file.size() > limits.fileBytes)
        return ReadProblem::TooLarge;
    return file.readAll();
}

} // namespace

OpenedWorkbook openZipped(const QByteArray& bytes, const ReadLimits& limits,
                          OpenedWorkbook (*reader)(std::unique_ptr<ZipPackage>, const ReadLimits&))
{
    auto package = ZipPackage::open(bytes, limits);
    if (const auto* problem = std::get_if<ReadProblem>(&package))
        return *problem;
    return reader(std::move(std::get<std::unique_ptr<ZipPackage>>(package)), limits);
}

Kind kindOf(const QString& path)
{
    // Default-constructed limits are used here, and a zip package is opened and its entries walked
    // just to name its kind.
    const auto bytes = fileBytes(path, {});
    if (!std::holds_alternative<QByteArray>(bytes))
        return Kind::Unknown;
    return sniff(std::get<QByteArray>(bytes), {}).kind;
}

OpenedWorkbook open(const QString& path, const ReadLimits& limits)
{
    const auto read = fileBytes(path, limits);
    if (const auto* problem = std::get_if<ReadProblem>(&read))
        return *problem;
    const QByteArray& bytes = std::get<QByteArray>(read);
    Sniffed sniffed = sniff(bytes, limits);
    if (sniffed.problem)
        return *sniffed.problem;
    switch (sniffed.kind) {
    case Kind::Xls:
        // The .xls reader is given the path, not the bytes already read.
        return openXls(path, limits);
    case Kind::Xlsx:
        return openXlsxPackage(std::move(sniffed.package), limits);
    case Kind::Ods:
        return openOdsPackage(std::move(sniffed.package), limits);
    case Kind::Csv:
        // A CSV sheet takes the file's name without its extensions.
        return openCsv(bytes, QFileInfo(path).completeBaseName(), limits);
    case Kind::Unknown:
        break;
    }
    return ReadProblem::NotSpreadsheet;
}

QString failureMessage(const QString& path, ReadProblem problem)
{
    QString reason;
    switch (problem) {
    case ReadProblem::CannotOpen:
        reason = u"dosya açılamadı."_s;
        break;
    case ReadProblem::Empty:
        reason = u"dosyada okunacak bir satır yok."_s;
        break;
    case ReadProblem::NotSpreadsheet:
        reason = u"bu dosya bir Excel, LibreOffice ya da CSV tablosu değil."_s;
        break;
    case ReadProblem::Damaged:
        reason = u"dosya bozuk ya da parolayla korunuyor."_s;
        break;
    case ReadProblem::TooLarge:
        reason = u"dosya bu program için çok büyük."_s;
        break;
    case ReadProblem::LibraryFile:
        reason = u"bu dosya kütüphanenin kendi dosyalarından biri; liste olarak alınamaz."_s;
        break;
    case ReadProblem::Cancelled:
        // Cancelling is no failure, so it gives an empty text and no message.
        return {};
    }
    // For example, "\"liste.xlsx\" dosyası okunamadı: dosya açılamadı." Only the file's name is
    // shown, not its folder.
    return u"\"%1\" dosyası okunamadı: %2"_s.arg(QFileInfo(path).fileName(), reason);
}

} // namespace Spreadsheets
