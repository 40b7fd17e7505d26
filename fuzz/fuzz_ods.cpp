#include "FuzzReading.h"

using namespace Qt::StringLiterals;

// A whole .ods when the input is a zip; otherwise its content.xml.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    if (input.startsWith("PK")) {
        readEverySheet(Spreadsheets::openOds(input, fuzzLimits()));
        return 0;
    }
    readEverySheet(Spreadsheets::openOdsPackage(partsFromInput(input, {u"content.xml"_s}), fuzzLimits()));
    return 0;
}
