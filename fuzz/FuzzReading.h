#pragma once

#include "SheetReading.h"
#include "Workbook.h"

#include <QHash>

// Reads every sheet of what a reader opened; the fuzz targets only look for crashes, leaks and
// undefined behaviour, never at the result.
inline void readEverySheet(OpenedWorkbook opened)
{
    auto* workbook = std::get_if<std::unique_ptr<Workbook>>(&opened);
    if (!workbook)
        return;
    const QStringList names = (*workbook)->sheetNames();
    for (int index = 0; index < names.size() && index < 8; ++index)
        (void)(*workbook)->sheet(index, [](qint64, qint64) { return true; });
}

// Limits small enough that one input cannot exhaust the fuzzer's memory or time.
inline ReadLimits fuzzLimits()
{
    ReadLimits limits;
    limits.fileBytes = 4 << 20;
    limits.partBytes = 8 << 20;
    limits.rows = 20'000;
    return limits;
}

// A zip package whose parts are the input cut at record separators (0x1E) (so the mutations reach the XML
// readers without breaking a compressed stream); the parts take the given names in order.
inline std::unique_ptr<SheetReading::ZipPackage> partsFromInput(const QByteArray& input,
                                                                const QStringList& names)
{
    QHash<QString, QByteArray> parts;
    const QList<QByteArray> pieces = input.split('\x1e');
    for (int at = 0; at < pieces.size() && at < names.size(); ++at)
        parts.insert(names.at(at), pieces.at(at));
    return SheetReading::ZipPackage::fromParts(parts, fuzzLimits());
}
