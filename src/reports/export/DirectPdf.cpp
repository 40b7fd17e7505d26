// The PDF writer that writes content streams itself: a page's drawing operators are built in
// memory, compressed with zlib and written at once; fonts are subset with HarfBuzz at the end
// (glyph numbers kept, so the pages already written stay valid) as CID fonts with a ToUnicode
// map, which is what keeps the text searchable.
#include "PdfPages.h"

#include <QCryptographicHash>
#include <QFile>
#include <charconv>
#include <hb-subset.h>
#include <hb.h>
#include <string>
#include <zlib.h>

namespace {

constexpr double pointsPerMm = 72 / 25.4;
constexpr double pageWidth = 210 * pointsPerMm;
constexpr double pageHeight = 297 * pointsPerMm;

void number(std::string& out, double value)
{
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    if (error != std::errc()) {
        out += '0';
        return;
    }
    // Trailing zeros say nothing and make up a good part of a page.
    char* last = end;
    while (last > buffer && last[-1] == '0')
        --last;
    if (last > buffer && last[-1] == '.')
        --last;
    if (last == buffer + 2 && buffer[0] == '-' && buffer[1] == '0') {
        out += '0';
        return;
    }
    out.append(buffer, size_t(last - buffer));
}

void hex4(std::string& out, uint32_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    const char text[4] = {digits[(value >> 12) & 15], digits[(value >> 8) & 15], digits[(value >> 4) & 15],
                          digits[value & 15]};
    out.append(text, 4);
}

std::string utf16Hex(const QString& text)
{
    std::string out = "<FEFF";
    for (const QChar c : text)
        hex4(out, c.unicode());
    return out + ">";
}

class DirectPdf final : public PdfPages, private PdfPages::Canvas
{
public:
    bool open(const QString& path, const QString& title);
    bool add(const Drawing::Page& page) override;
    bool finish() override;

private:
    struct FontUse
    {
        // By glyph number: whether a page uses it, and the character it stands for.
        std::vector<uint8_t> used;
        std::vector<char32_t> characters;
        bool any = false;
        int object = 0;
    };

    // Canvas
    void fill(const QRectF& rect, const QColor& color) override;
    void line(QPointF from, QPointF to, double width, bool dotted, bool dashed) override;
    void outline(const QRectF& rect, double width) override;
    void bars(const std::vector<QRectF>& bars) override;
    void text(const PdfFonts::Run& run) override;

    void x(double mm)
    {
        number(m_content, mm * pointsPerMm);
        m_content += ' ';
    }
    void y(double mm)
    {
        number(m_content, pageHeight - mm * pointsPerMm);
        m_content += ' ';
    }
    void value(double v)
    {
        number(m_content, v);
        m_content += ' ';
    }
    void rect(const QRectF& r);
    void endText();
    void stroke(double width, int cap, const std::string& dash);

    int reserve()
    {
        m_offsets.push_back(0);
        return int(m_offsets.size()) - 1;
    }
    void begin(int object);
    void write(const std::string& text) { write(text.data(), text.size()); }
    void write(const char* data, size_t size);
    void stream(int object, const std::string& dictionary, const QByteArray& data, bool compress);
    bool writeFont(int face, FontUse& use);

    QFile m_file;
    qint64 m_position = 0;
    std::vector<qint64> m_offsets{0};
    std::vector<int> m_pages;
    int m_catalog = 0;
    int m_tree = 0;
    int m_resources = 0;
    int m_info = 0;
    FontUse m_used[2];
    std::string m_content;
    QByteArray m_packed;
    // The graphics state the content stream is in, so that unchanged settings are not repeated.
    bool m_inText = false;
    int m_textFont = -1;
    double m_textSize = 0;
    double m_lineWidth = -1;
    int m_cap = -1;
    std::string m_dash;
    QString m_title;
};

bool DirectPdf::open(const QString& path, const QString& title)
{
    if (!m_fonts.load())
        return false;
    for (int f = 0; f < 2; ++f) {
        const unsigned int count = hb_face_get_glyph_count(m_fonts.face(f == 1).hbFace());
        m_used[f].used.assign(count, 0);
        m_used[f].characters.assign(count, 0);
    }
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    m_title = title;
    m_catalog = reserve();
    m_tree = reserve();
    m_resources = reserve();
    m_info = reserve();
    write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n", 15);
    return true;
}

void DirectPdf::write(const char* data, size_t size)
{
    m_file.write(data, qint64(size));
    m_position += qint64(size);
}

void DirectPdf::begin(int object)
{
    m_offsets[size_t(object)] = m_position;
    write(std::to_string(object) + " 0 obj\n");
}

void DirectPdf::stream(int object, const std::string& dictionary, const QByteArray& data, bool compress)
{
    const QByteArray* body = &data;
    if (compress) {
        uLongf size = compressBound(uLong(data.size()));
        m_packed.resize(qsizetype(size));
        // Level 1: a content stream shrinks nearly as much as at the default level, at a third
        // of the time.
        compress2(reinterpret_cast<Bytef*>(m_packed.data()), &size,
                  reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()), 1);
        m_packed.resize(qsizetype(size));
        body = &m_packed;
    }
    begin(object);
    write("<< " + dictionary + (compress ? " /Filter /FlateDecode" : "") + " /Length " +
          std::to_string(body->size()) + " >>\nstream\n");
    write(body->constData(), size_t(body->size()));
    write("\nendstream\nendobj\n");
}

void DirectPdf::rect(const QRectF& r)
{
    x(r.left());
    y(r.bottom());
    value(r.width() * pointsPerMm);
    value(r.height() * pointsPerMm);
    m_content += "re ";
}

void DirectPdf::endText()
{
    if (m_inText) {
        m_content += "ET\n";
        m_inText = false;
    }
}

void DirectPdf::fill(const QRectF& r, const QColor& color)
{
    endText();
    value(color.redF());
    value(color.greenF());
    value(color.blueF());
    m_content += "rg ";
    rect(r);
    m_content += "f 0 g\n";
}

void DirectPdf::stroke(double width, int cap, const std::string& dash)
{
    endText();
    if (width != m_lineWidth) {
        value(width * pointsPerMm);
        m_content += "w ";
        m_lineWidth = width;
    }
    if (cap != m_cap) {
        m_content += cap == 0 ? "0 J " : "2 J ";
        m_cap = cap;
    }
    if (dash != m_dash) {
        m_content += dash;
        m_dash = dash;
    }
}

void DirectPdf::line(QPointF from, QPointF to, double width, bool dotted, bool dashed)
{
    // Qt's dot and dash patterns, in line widths: a dot and two blanks, four and two.
    std::string pattern = "[] 0 d ";
    if (dotted || dashed) {
        pattern = "[";
        number(pattern, (dotted ? 1 : 4) * width * pointsPerMm);
        pattern += ' ';
        number(pattern, 2 * width * pointsPerMm);
        pattern += "] 0 d ";
    }
    stroke(width, 0, pattern);
    x(from.x());
    y(from.y());
    m_content += "m ";
    x(to.x());
    y(to.y());
    m_content += "l S\n";
}

void DirectPdf::outline(const QRectF& r, double width)
{
    // Square caps and mitred corners, as the Qt path's rectangle pen.
    static const std::string solid = "[] 0 d ";
    stroke(width, 2, solid);
    rect(r);
    m_content += "S\n";
}

void DirectPdf::bars(const std::vector<QRectF>& bars)
{
    endText();
    for (const QRectF& bar : bars)
        rect(bar);
    m_content += "f\n";
}

void DirectPdf::text(const PdfFonts::Run& run)
{
    const int font = run.face == &m_fonts.face(true) ? 1 : 0;
    if (!m_inText) {
        m_content += "BT ";
        m_inText = true;
        m_textFont = -1;
    }
    if (font != m_textFont || run.sizeMm != m_textSize) {
        m_content += font ? "/F1 " : "/F0 ";
        value(run.sizeMm * pointsPerMm);
        m_content += "Tf ";
        m_textFont = font;
        m_textSize = run.sizeMm;
    }
    value(run.narrow);
    m_content += "0 0 1 ";
    x(run.x);
    y(run.baseline);
    m_content += "Tm <";
    FontUse& use = m_used[font];
    for (const PdfFonts::Glyph& g : run.glyphs) {
        hex4(m_content, g.id);
        if (g.id < use.used.size()) {
            use.used[g.id] = 1;
            if (!use.characters[g.id])
                use.characters[g.id] = g.character;
        }
    }
    use.any = true;
    m_content += "> Tj\n";
}

bool DirectPdf::add(const Drawing::Page& page)
{
    m_content.clear();
    m_inText = false;
    m_textFont = -1;
    m_lineWidth = -1;
    m_cap = -1;
    m_dash.clear();
    draw(*this, page);
    endText();
    const int content = reserve();
    const int object = reserve();
    stream(content, {}, QByteArray::fromRawData(m_content.data(), qsizetype(m_content.size())), true);
    begin(object);
    std::string page_ = "<< /Type /Page /Parent " + std::to_string(m_tree) + " 0 R /MediaBox [0 0 ";
    number(page_, pageWidth);
    page_ += ' ';
    number(page_, pageHeight);
    page_ += "] /Resources " + std::to_string(m_resources) + " 0 R /Contents " + std::to_string(content) +
             " 0 R >>\nendobj\n";
    write(page_);
    m_pages.push_back(object);
    return m_file.error() == QFileDevice::NoError;
}

bool DirectPdf::writeFont(int index, FontUse& use)
{
    PdfFonts::Face& face = m_fonts.face(index == 1);
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    if (!input)
        return false;
    hb_set_t* glyphs = hb_subset_input_glyph_set(input);
    hb_set_add(glyphs, 0);
    for (uint32_t glyph = 0; glyph < use.used.size(); ++glyph) {
        if (use.used[glyph])
            hb_set_add(glyphs, glyph);
    }
    // Kept glyph numbers: the pages already written name the original ones.
    hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
    hb_face_t* subset = hb_subset_or_fail(face.hbFace(), input);
    hb_subset_input_destroy(input);
    if (!subset)
        return false;
    hb_blob_t* blob = hb_face_reference_blob(subset);
    unsigned int length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    const QByteArray program(data, qsizetype(length));
    hb_blob_destroy(blob);
    hb_face_destroy(subset);

    // A subset's name starts with six capitals of its own.
    QByteArray digest = QCryptographicHash::hash(program, QCryptographicHash::Sha1);
    std::string tag;
    for (int i = 0; i < 6; ++i)
        tag += char('A' + uint8_t(digest.at(i)) % 26);
    const std::string name = tag + "+" + face.postScriptName().toStdString();

    const double scale = 1000 / face.unitsPerEm();
    int16_t box[4] = {0, 0, 0, 0};
    hb_blob_t* head = hb_face_reference_table(face.hbFace(), HB_TAG('h', 'e', 'a', 'd'));
    unsigned int headLength = 0;
    const auto* headData = reinterpret_cast<const uint8_t*>(hb_blob_get_data(head, &headLength));
    if (headLength >= 44) {
        for (int i = 0; i < 4; ++i)
            box[i] = int16_t((headData[36 + 2 * i] << 8) | headData[37 + 2 * i]);
    }
    hb_blob_destroy(head);

    const int file = reserve();
    const int descriptor = reserve();
    const int cid = reserve();
    const int toUnicode = reserve();
    use.object = reserve();
    stream(file, "/Length1 " + std::to_string(program.size()), program, true);

    std::string text = "<< /Type /FontDescriptor /FontName /" + name + " /Flags 32 /FontBBox [";
    for (const int16_t edge : box) {
        number(text, edge * scale);
        text += ' ';
    }
    text += "] /ItalicAngle 0 /Ascent ";
    number(text, face.ascent() * scale);
    text += " /Descent ";
    number(text, -face.descent() * scale);
    text += " /CapHeight ";
    number(text, face.ascent() * scale);
    text += " /StemV " + std::string(index == 1 ? "140" : "80") + " /FontFile2 " + std::to_string(file) +
            " 0 R >>\nendobj\n";
    begin(descriptor);
    write(text);

    text = "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
           " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
           std::to_string(descriptor) + " 0 R /CIDToGIDMap /Identity /W [";
    hb_font_t* font = hb_font_create(face.hbFace());
    hb_font_set_scale(font, int(face.unitsPerEm()), int(face.unitsPerEm()));
    for (uint32_t glyph = 0; glyph < use.used.size(); ++glyph) {
        if (!use.used[glyph])
            continue;
        text += std::to_string(glyph) + " [";
        number(text, hb_font_get_glyph_h_advance(font, glyph) * scale);
        text += "] ";
    }
    hb_font_destroy(font);
    text += "] >>\nendobj\n";
    begin(cid);
    write(text);

    std::string map = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
                      "1 begincodespacerange <0000> <FFFF> endcodespacerange\n";
    std::vector<std::pair<uint32_t, char32_t>> pairs;
    for (uint32_t glyph = 0; glyph < use.used.size(); ++glyph) {
        if (use.used[glyph] && use.characters[glyph])
            pairs.emplace_back(glyph, use.characters[glyph]);
    }
    for (size_t start = 0; start < pairs.size(); start += 100) {
        const size_t end = std::min(pairs.size(), start + 100);
        map += std::to_string(end - start) + " beginbfchar\n";
        for (size_t i = start; i < end; ++i) {
            map += '<';
            hex4(map, pairs[i].first);
            map += "> <";
            const QString unit = QString::fromUcs4(&pairs[i].second, 1);
            for (const QChar c : unit)
                hex4(map, c.unicode());
            map += ">\n";
        }
        map += "endbfchar\n";
    }
    map += "endcmap CMapName currentdict /CMap defineresource pop end end\n";
    stream(toUnicode, {}, QByteArray::fromStdString(map), true);

    begin(use.object);
    write("<< /Type /Font /Subtype /Type0 /BaseFont /" + name + " /Encoding /Identity-H /DescendantFonts [" +
          std::to_string(cid) + " 0 R] /ToUnicode " + std::to_string(toUnicode) + " 0 R >>\nendobj\n");
    return true;
}

bool DirectPdf::finish()
{
    std::string resources = "<< /ProcSet [/PDF /Text] /Font << ";
    for (int f = 0; f < 2; ++f) {
        if (!m_used[f].any)
            continue;
        if (!writeFont(f, m_used[f]))
            return false;
        resources += "/F" + std::to_string(f) + " " + std::to_string(m_used[f].object) + " 0 R ";
    }
    begin(m_resources);
    write(resources + ">> >>\nendobj\n");

    std::string tree = "<< /Type /Pages /Count " + std::to_string(m_pages.size()) + " /Kids [";
    for (const int page : m_pages)
        tree += std::to_string(page) + " 0 R ";
    begin(m_tree);
    write(tree + "] >>\nendobj\n");
    begin(m_info);
    write("<< /Title " + utf16Hex(m_title) + " /Creator " + utf16Hex(QStringLiteral("Okuvan")) +
          " /Producer " + utf16Hex(QStringLiteral("Okuvan")) + " >>\nendobj\n");
    begin(m_catalog);
    write("<< /Type /Catalog /Pages " + std::to_string(m_tree) + " 0 R >>\nendobj\n");

    const qint64 xref = m_position;
    std::string table = "xref\n0 " + std::to_string(m_offsets.size()) + "\n0000000000 65535 f \n";
    char entry[21];
    for (size_t i = 1; i < m_offsets.size(); ++i) {
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(m_offsets[i]));
        table.append(entry, 20);
    }
    table += "trailer\n<< /Size " + std::to_string(m_offsets.size()) + " /Root " + std::to_string(m_catalog) +
             " 0 R /Info " + std::to_string(m_info) + " 0 R >>\nstartxref\n" + std::to_string(xref) +
             "\n%%EOF\n";
    write(table);
    const bool written = m_file.error() == QFileDevice::NoError && m_file.flush();
    m_file.close();
    return written && m_file.error() == QFileDevice::NoError;
}

} // namespace

std::unique_ptr<PdfPages> createDirectPdf(const QString& path, const QString& title)
{
    auto pdf = std::make_unique<DirectPdf>();
    if (!pdf->open(path, title))
        return nullptr;
    return pdf;
}
