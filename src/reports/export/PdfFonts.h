#pragma once

#include "DisplayList.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

struct hb_face_t;
struct hb_font_t;

// The report font (regular and bold) read from its file for the PDF writer: glyphs, advances
// and vertical metrics as the Qt painter uses them (unhinted design metrics, no kerning), so
// that a text lands where the preview shows it.
namespace PdfFonts {

struct Glyph
{
    uint32_t id;
    double advance;     // in font units
    char32_t character; // what the glyph stands for, for the text layer; 0 when shaped
};

// One font file, opened with HarfBuzz. Glyph look-ups are cached: a long report repeats few
// characters.
class Face
{
public:
    ~Face();
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    // The file fontconfig gives for the family and weight; null when it is missing or is not
    // the family asked for (a stand-in would change every measure).
    static std::unique_ptr<Face> find(const QString& family, bool bold);

    const QByteArray& fileName() const { return m_file; }
    const QByteArray& postScriptName() const { return m_postScriptName; }
    double unitsPerEm() const { return m_upem; }
    double ascent() const { return m_ascent; }   // font units, positive
    double descent() const { return m_descent; } // font units, positive
    hb_face_t* hbFace() const { return m_face; }

    // The glyphs of `text`: one a character where the font maps it, shaped by HarfBuzz when it
    // holds combining marks or characters outside the basic plane.
    void glyphs(const QString& text, std::vector<Glyph>& out);
    double width(const std::vector<Glyph>& glyphs) const;

private:
    Face() = default;
    Glyph glyph(char32_t c);
    void shape(const QString& text, std::vector<Glyph>& out);

    hb_face_t* m_face = nullptr;
    hb_font_t* m_font = nullptr;
    QByteArray m_file;
    QByteArray m_postScriptName;
    double m_upem = 1000;
    double m_ascent = 0;
    double m_descent = 0;
    // Latin, Turkish and the ellipsis sit below this; others are looked up each time.
    static constexpr char32_t cached = 0x2100;
    std::vector<Glyph> m_cache;
};

// Where a text item of a page goes: its font, size, start, baseline and horizontal scale, all
// in millimetres from the page's top-left corner.
struct Run
{
    Face* face = nullptr;
    double sizeMm = 0;
    double x = 0;
    double baseline = 0;
    double narrow = 1;
    std::vector<Glyph> glyphs;
    QString text; // as shown, after any ellipsis
};

// Both faces of the report font, and the placing of texts as the Qt painter places them.
class Fonts
{
public:
    // False when a face is missing (see Face::find).
    bool load();
    Face& face(bool bold) { return *m_faces[bold ? 1 : 0]; }

    // A text item cut with an ellipsis to its box, aligned in it, centred vertically.
    void place(const Drawing::Text& text, Run& run);
    // The barcode's texts under its bars, and the bars in millimetres.
    struct BarcodeDrawing
    {
        std::vector<QRectF> bars;
        std::vector<Run> texts;
    };
    bool placeBarcode(const Drawing::Barcode& code, BarcodeDrawing& out);

private:
    std::array<std::unique_ptr<Face>, 2> m_faces;
};

inline constexpr double mmPerPoint = 25.4 / 72;

} // namespace PdfFonts
