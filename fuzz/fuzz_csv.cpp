#include "FuzzReading.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    readEverySheet(Spreadsheets::openCsv(input, u"fuzz"_s, fuzzLimits()));
    return 0;
}
