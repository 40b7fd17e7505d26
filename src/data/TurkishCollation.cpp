#include "TurkishCollation.h"

#include "Sqlite.h"
#include "TurkishText.h"

#include <QString>
#include <array>

namespace TurkishCollation {

namespace {

// The place of each ASCII character in the order sortKey gives: letters (either case) at
// their place in the alphabet above everything else, other characters at their own code.
// Capital I is the capital of dotless ı.
std::array<char16_t, 128> asciiPlaces()
{
    QString all;
    for (char16_t c = 0; c < 128; ++c)
        all.append(QChar(c));
    const QString key = TurkishText::sortKey(all);
    std::array<char16_t, 128> places{};
    for (int c = 0; c < 128; ++c)
        places[size_t(c)] = key.at(c).unicode();
    return places;
}

int compare(void*, int sizeA, const void* a, int sizeB, const void* b)
{
    static const std::array<char16_t, 128> places = asciiPlaces();
    const auto* x = static_cast<const unsigned char*>(a);
    const auto* y = static_cast<const unsigned char*>(b);
    const int common = std::min(sizeA, sizeB);
    bool plain = true;
    for (int at = 0; at < common; ++at) {
        if ((x[at] | y[at]) & 0x80) {
            plain = false;
            break;
        }
        const char16_t placeX = places[x[at]];
        const char16_t placeY = places[y[at]];
        if (placeX != placeY)
            return placeX < placeY ? -1 : 1;
    }
    if (plain)
        return sizeA == sizeB ? 0 : (sizeA < sizeB ? -1 : 1);
    // A letter beyond ASCII: the whole texts' keys decide.
    const QString keyA = TurkishText::sortKey(QString::fromUtf8(reinterpret_cast<const char*>(a), sizeA));
    const QString keyB = TurkishText::sortKey(QString::fromUtf8(reinterpret_cast<const char*>(b), sizeB));
    return keyA.compare(keyB) < 0 ? -1 : (keyA == keyB ? 0 : 1);
}

} // namespace

int registerOn(sqlite3* db)
{
    return sqlite3_create_collation(db, name, SQLITE_UTF8, nullptr, compare);
}

} // namespace TurkishCollation
