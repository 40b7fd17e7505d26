#include "FuzzReading.h"

using namespace Qt::StringLiterals;

// A whole .xlsx when the input is a zip; otherwise the parts of one, separated by 0x1E.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    if (input.startsWith("PK")) {
        readEverySheet(Spreadsheets::openXlsx(input, fuzzLimits()));
        return 0;
    }
    readEverySheet(Spreadsheets::openXlsxPackage(
        partsFromInput(input, {u"xl/workbook.xml"_s, u"xl/_rels/workbook.xml.rels"_s,
                               u"xl/sharedStrings.xml"_s, u"xl/styles.xml"_s, u"xl/worksheets/sheet1.xml"_s}),
        fuzzLimits()));
    return 0;
}
