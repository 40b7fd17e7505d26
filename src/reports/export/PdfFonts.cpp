#include "PdfFonts.h"

#include "Barcodes.h"

#include <fontconfig/fontconfig.h>
#include <hb-ot.h>
#include <hb.h>

namespace PdfFonts {

namespace {
// The file of the family and weight, when fontconfig's best match is that family itself.
QByteArray fontFile(const QString& family, bool bold)
{
    FcPattern* pattern = FcPatternCreate();
    const QByteArray name = family.toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.constData()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    QByteArray file;
    FcChar8* matchedFamily = nullptr;
    FcChar8* path = nullptr;
    int weight = 0;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
        FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
        QString::fromUtf8(reinterpret_cast<const char*>(matchedFamily)) == family &&
        (weight >= FC_WEIGHT_DEMIBOLD) == bold) {
        file = QByteArray(reinterpret_cast<const char*>(path));
    }
    if (match)
        FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

bool isPlain(QChar c)
{
    return !c.isSurrogate() && c.category() != QChar::Mark_NonSpacing &&
           c.category() != QChar::Mark_Enclosing;
}
} // namespace

Face::~Face()
{
    hb_font_destroy(m_font);
    hb_face_destroy(m_face);
}

std::unique_ptr<Face> Face::find(const QString& family, bool bold)
{
    const QByteArray file = fontFile(family, bold);
    if (file.isEmpty())
        return nullptr;
    hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.constData());
    if (!blob)
        return nullptr;
    std::unique_ptr<Face> face(new Face);
    face->m_file = file;
    face->m_face = hb_face_create(blob, 0);
    hb_blob_destroy(blob);
    face->m_upem = hb_face_get_upem(face->m_face);
    face->m_font = hb_font_create(face->m_face);
    hb_font_set_scale(face->m_font, int(face->m_upem), int(face->m_upem));
    hb_position_t ascender = 0;
    hb_position_t descender = 0;
    // The horizontal header's values: what FreeType, and so Qt, reads as the ascent and descent.
    hb_ot_metrics_get_position(face->m_font, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &ascender);
    hb_ot_metrics_get_position(face->m_font, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &descender);
    face->m_ascent = ascender;
    face->m_descent = -descender;
    char name[128] = {};
    unsigned int size = sizeof name;
    hb_ot_name_get_utf8(face->m_face, HB_OT_NAME_ID_POSTSCRIPT_NAME, hb_language_from_string("en", -1), &size,
                        name);
    face->m_postScriptName = QByteArray(name);
    if (face->m_postScriptName.isEmpty())
        face->m_postScriptName = bold ? "Font-Bold" : "Font";
    if (hb_face_get_glyph_count(face->m_face) == 0)
        return nullptr;
    face->m_cache.assign(cached, Glyph{0, -1, 0});
    return face;
}

Glyph Face::glyph(char32_t c)
{
    if (c < cached && m_cache[c].advance >= 0)
        return m_cache[c];
    hb_codepoint_t id = 0;
    hb_font_get_nominal_glyph(m_font, c, &id);
    const Glyph found{id, double(hb_font_get_glyph_h_advance(m_font, id)), c};
    if (c < cached)
        m_cache[c] = found;
    return found;
}

void Face::glyphs(const QString& text, std::vector<Glyph>& out)
{
    out.clear();
    out.reserve(size_t(text.size()));
    for (const QChar c : text) {
        if (!isPlain(c))
            return shape(text, out);
        out.push_back(glyph(c.unicode()));
    }
}

void Face::shape(const QString& text, std::vector<Glyph>& out)
{
    out.clear();
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.utf16()), int(text.size()), 0,
                        int(text.size()));
    hb_buffer_guess_segment_properties(buffer);
    // Kerning off, as in the painter's measure.
    const hb_feature_t noKerning{HB_TAG('k', 'e', 'r', 'n'), 0, 0, ~0u};
    hb_shape(m_font, buffer, &noKerning, 1);
    unsigned int count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    for (unsigned int i = 0; i < count; ++i) {
        // The text layer maps the first glyph of a cluster to the cluster's first character.
        const bool first = i == 0 || infos[i].cluster != infos[i - 1].cluster;
        const auto at = qsizetype(infos[i].cluster);
        char32_t c = 0;
        if (first && at < text.size()) {
            c = text.at(at).unicode();
            if (text.at(at).isHighSurrogate() && at + 1 < text.size())
                c = QChar::surrogateToUcs4(text.at(at), text.at(at + 1));
        }
        out.push_back(Glyph{infos[i].codepoint, double(positions[i].x_advance), c});
    }
    hb_buffer_destroy(buffer);
}

double Face::width(const std::vector<Glyph>& glyphs) const
{
    double total = 0;
    for (const Glyph& g : glyphs)
        total += g.advance;
    return total;
}

bool Fonts::load()
{
    const QString family = QStringLiteral("Liberation Sans");
    for (const bool bold : {false, true}) {
        m_faces[bold ? 1 : 0] = Face::find(family, bold);
        if (!m_faces[bold ? 1 : 0])
            return false;
    }
    return true;
}

void Fonts::place(const Drawing::Text& text, Run& run)
{
    Face& f = face(text.font.bold);
    run.face = &f;
    run.sizeMm = text.font.pointSize * mmPerPoint;
    run.narrow = 1;
    const double perUnit = run.sizeMm / f.unitsPerEm();
    run.text = text.text;
    f.glyphs(run.text, run.glyphs);
    double width = f.width(run.glyphs) * perUnit;
    const double room = text.box.width();
    if (width > room) {
        // The longest start whose glyphs stay short of the room left beside the ellipsis.
        static const QString ellipsis(QChar(0x2026));
        std::vector<Glyph> tail;
        f.glyphs(ellipsis, tail);
        const double left = room - f.width(tail) * perUnit;
        qsizetype keep = 0;
        if (left >= 0) {
            double sum = 0;
            std::vector<Glyph> one;
            while (keep < run.text.size()) {
                const qsizetype step = run.text.at(keep).isHighSurrogate() ? 2 : 1;
                f.glyphs(run.text.mid(keep, step), one);
                sum += f.width(one) * perUnit;
                if (sum >= left)
                    break;
                keep += step;
            }
            run.text = run.text.left(keep) + ellipsis;
        } else {
            run.text.clear();
        }
        f.glyphs(run.text, run.glyphs);
        width = f.width(run.glyphs) * perUnit;
    }
    run.x = text.box.left();
    if (text.align & Qt::AlignHCenter)
        run.x += (room - width) / 2;
    else if (text.align & Qt::AlignRight)
        run.x += room - width;
    run.baseline = text.box.center().y() + (f.ascent() - f.descent()) * perUnit / 2;
}

bool Fonts::placeBarcode(const Drawing::Barcode& code, BarcodeDrawing& out)
{
    out.bars.clear();
    out.texts.clear();
    const bool ean = code.symbology == Drawing::Symbology::Ean13;
    const auto symbol = Barcodes::symbol(code.symbology, code.digits);
    if (!symbol || symbol->width <= 0)
        return false;
    Face& f = face(false);
    const double size = 9 * mmPerPoint;
    const double perUnit = size / f.unitsPerEm();
    const double ascent = f.ascent() * perUnit;
    const double descent = f.descent() * perUnit;
    const QRectF& place = code.rect;
    // As the painter draws it: digits at the foot, EAN guard bars reaching down between them.
    const double digitsHeight = ascent + descent * 0.5;
    const double xScale = place.width() / symbol->width;
    const double yScale = (place.height() - digitsHeight * (ean ? 0.55 : 1.05)) / symbol->barHeight;
    for (const QRectF& bar : symbol->bars) {
        out.bars.emplace_back(place.x() + bar.x() * xScale, place.y() + bar.y() * yScale,
                              bar.width() * xScale, bar.height() * yScale);
    }
    const double baseline = place.bottom() - descent * 0.5;
    const double room = ean ? 80 * xScale : place.width();
    for (const auto& digits : symbol->digits) {
        Run run;
        run.face = &f;
        run.sizeMm = size;
        run.text = digits.text;
        f.glyphs(run.text, run.glyphs);
        const double width = f.width(run.glyphs) * perUnit;
        const double anchor = place.x() + digits.anchor.x() * xScale;
        run.narrow = digits.text.size() > 1 && width > room ? room / width : 1.0;
        run.x = digits.rightAligned ? anchor - width : anchor - width * run.narrow / 2;
        run.baseline = baseline;
        out.texts.push_back(std::move(run));
    }
    return true;
}

} // namespace PdfFonts
