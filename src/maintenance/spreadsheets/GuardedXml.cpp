/*
 * Reads XML one token at a time from a byte buffer it owns. next() yields start tags, text and end
 * tags, and the names, attributes and text it exposes are views into that buffer; entity and
 * line-end handling waits until attribute() or text() is called. Input that starts as UTF-16 is
 * converted to UTF-8 first. A stack of open qualified names checks each end tag and limits depth.
 * Declarations, unknown entities, text outside the root, a second root and truncated input all
 * fail, and a failure is sticky, so every later next() returns false.
 */
#include "GuardedXml.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstring>

namespace SheetReading {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool allBlank(std::string_view text)
{
    for (const char c : text) {
        if (!isBlank(c))
            return false;
    }
    return true;
}

// Drops a namespace prefix: "x:row" gives "row", and a name without a colon stays whole. Elements
// and attributes are matched by this local part.
std::string_view localPart(std::string_view qualified)
{
    const size_t colon = qualified.rfind(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

// Encodes one code point as UTF-8. Callers pass only values referencedCharacter accepted, which
// are at most 0x10FFFF and exclude surrogates. Example: 0xE9 gives 0xC3 0xA9.
void appendUtf8(QByteArray& out, char32_t code)
{
    if (code < 0x80) {
        out.append(char(code));
    } else if (code < 0x800) {
        out.append(char(0xC0 | (code >> 6)));
        out.append(char(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.append(char(0xE0 | (code >> 12)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    } else {
        out.append(char(0xF0 | (code >> 18)));
        out.append(char(0x80 | ((code >> 12) & 0x3F)));
        out.append(char(0x80 | ((code >> 6) & 0x3F)));
        out.append(char(0x80 | (code & 0x3F)));
    }
}

// A character reference's number ("#65", "#x41"), or 0 when it is none XML allows.
char32_t referencedCharacter(std::string_view reference)
{
    // A lone "x" is read as decimal and then rejected as a non-digit. Example: "x41" gives 65.
    const bool hex = reference.size() > 1 && reference[0] == 'x';
    const std::string_view digits = hex ? reference.substr(1) : reference;
    // At most eight digits are read. The check after each digit keeps the value at or below
    // 0x10FFFF, so code * 16 + 15 never overflows char32_t.
    if (digits.empty() || digits.size() > 8)
        return 0;
    char32_t code = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return 0;
        code = code * (hex ? 16 : 10) + char32_t(digit);
        if (code > 0x10FFFF)
            return 0;
    }
    // 0 doubles as the rejection value because NUL itself is not allowed. Surrogates 0xD800 to
    // 0xDFFF, 0xFFFE and 0xFFFF fall outside every allowed range.
    const bool allowed = code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
                         (code >= 0xE000 && code <= 0xFFFD) || code >= 0x10000;
    return allowed ? code : 0;
}

} // namespace

// UTF-16 is recognised by its mark, or by a first '<' paired with a zero byte, which also gives
// the byte order. Everything else is returned unchanged and treated as UTF-8. With only a mark,
// the generic UTF-16 decoder takes the byte order from it.
QByteArray GuardedXml::asUtf8(const QByteArray& bytes)
{
    const bool bom16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    const bool little = bytes.size() >= 2 && bytes.at(0) == '<' && bytes.at(1) == '\0';
    const bool big = bytes.size() >= 2 && bytes.at(0) == '\0' && bytes.at(1) == '<';
    if (!bom16 && !little && !big)
        return bytes;
    QStringDecoder decoder(big ? QStringDecoder::Utf16BE
                               : (little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16));
    return QString(decoder(bytes)).toUtf8();
}

// Whole-document mode: a leading UTF-8 mark is skipped, and parsing must find exactly one root
// element. m_data and m_size point into m_bytes, and every name, attribute and text view is a
// slice of it.
GuardedXml::GuardedXml(const QByteArray& bytes) : m_bytes(asUtf8(bytes))
{
    m_data = m_bytes.constData();
    m_size = m_bytes.size();
    if (m_bytes.startsWith("\xEF\xBB\xBF"))
        m_at = 3;
    m_attributes.reserve(16);
}

// Fragment mode: parsing starts at from, clamped to 0..size, with no mark skipping. next() returns
// false once the first element read here has closed.
GuardedXml::GuardedXml(const QByteArray& bytes, qsizetype from) : m_bytes(asUtf8(bytes))
{
    m_data = m_bytes.constData();
    m_size = m_bytes.size();
    m_at = std::clamp<qsizetype>(from, 0, m_size);
    m_fragment = true;
    m_attributes.reserve(16);
}

// Leaves m_failed set for good. The false return lets callers write return fail().
bool GuardedXml::fail()
{
    m_failed = true;
    m_token = Token::None;
    return false;
}

bool GuardedXml::next()
{
    if (m_failed)
        return false;
    // A self-closing tag was reported as Start on the previous call. Its End is produced here
    // without reading input, popping the name readTag pushed.
    if (m_pendingEnd) {
        m_pendingEnd = false;
        m_open.pop_back();
        m_token = Token::End;
        return true;
    }
    for (;;) {
        // In fragment mode, reading stops right after the starting element has closed, and
        // anything after it in the buffer is ignored.
        if (m_open.empty() && m_rootSeen && m_fragment) {
            m_token = Token::None;
            return false;
        }
        if (m_at >= m_size) {
            if (!m_open.empty() || !m_rootSeen)
                return fail(); // cut short, or no element at all
            m_token = Token::None;
            return false;
        }
        const char* here = m_data + m_at;
        // A text run extends to the next '<' or to the end of the buffer. It is kept raw;
        // references and line ends are processed only when text() is called.
        if (*here != '<') {
            const auto* lt = static_cast<const char*>(std::memchr(here, '<', size_t(m_size - m_at)));
            const qsizetype stop = lt ? lt - m_data : m_size;
            const std::string_view run(here, size_t(stop - m_at));
            m_at = stop;
            if (m_open.empty()) {
                if (!allBlank(run))
                    return fail(); // text outside the root element
                continue;
            }
            m_text = run;
            m_cdata = false;
            m_token = Token::Text;
            return true;
        }
        const std::string_view rest(here, size_t(m_size - m_at));
        if (rest.size() < 2)
            return fail();
        if (rest[1] == '/') {
            if (!readEndTag())
                return fail();
            m_token = Token::End;
            return true;
        }
        if (rest[1] == '!') {
            // Comments are skipped anywhere, including outside the root.
            if (rest.substr(0, 4) == "<!--") {
                const size_t close = rest.find("-->", 4);
                if (close == std::string_view::npos)
                    return fail();
                m_at += qsizetype(close + 3);
                continue;
            }
            // CDATA is accepted only inside an element. Its content becomes a text token with
            // m_cdata set, so text() leaves any '&' in it as written.
            if (rest.substr(0, 9) == "<![CDATA[" && !m_open.empty()) {
                const size_t close = rest.find("]]>", 9);
                if (close == std::string_view::npos)
                    return fail();
                m_text = rest.substr(9, close - 9);
                m_cdata = true;
                m_at += qsizetype(close + 3);
                m_token = Token::Text;
                return true;
            }
            return fail(); // a document type declaration, or markup no sheet uses
        }
        // Processing instructions, including the XML declaration, are skipped wherever they stand.
        if (rest[1] == '?') {
            const size_t close = rest.find("?>", 2);
            if (close == std::string_view::npos)
                return fail();
            m_at += qsizetype(close + 2);
            continue;
        }
        if (m_open.empty() && m_rootSeen)
            return fail(); // a second root element
        if (!readTag())
            return fail();
        m_token = Token::Start;
        return true;
    }
}

// Reads a start tag, with m_at pointing at '<'. Each attribute needs a quoted value with no '<' in
// it, and the list replaces the previous tag's attributes. Apart from that list, the position,
// stack and name change only after the whole tag, including the depth check, has passed.
bool GuardedXml::readTag()
{
    const qsizetype start = m_at;
    qsizetype p = start + 1;
    while (p < m_size && !isBlank(m_data[p]) && m_data[p] != '/' && m_data[p] != '>') {
        const char c = m_data[p];
        // These characters cannot appear in a tag name, so a tag such as <a=b> is refused here.
        if (c == '<' || c == '=' || c == '"' || c == '\'' || c == '&')
            return false;
        ++p;
    }
    const std::string_view qualified(m_data + start + 1, size_t(p - start - 1));
    if (qualified.empty())
        return false;
    m_attributes.clear();
    bool empty = false;
    for (;;) {
        const qsizetype gapStart = p;
        while (p < m_size && isBlank(m_data[p]))
            ++p;
        if (p >= m_size)
            return false;
        if (m_data[p] == '>') {
            ++p;
            break;
        }
        if (m_data[p] == '/') {
            if (p + 1 >= m_size || m_data[p + 1] != '>')
                return false;
            p += 2;
            empty = true;
            break;
        }
        // p == gapStart means no blank was crossed: in <a b="1"c="2"> parsing fails at c.
        if (p == gapStart)
            return false; // attributes are set apart by blanks
        const qsizetype nameStart = p;
        while (p < m_size && !isBlank(m_data[p]) && m_data[p] != '=' && m_data[p] != '>' &&
               m_data[p] != '/' && m_data[p] != '<')
            ++p;
        const std::string_view name(m_data + nameStart, size_t(p - nameStart));
        while (p < m_size && isBlank(m_data[p]))
            ++p;
        if (name.empty() || p >= m_size || m_data[p] != '=')
            return false;
        ++p;
        while (p < m_size && isBlank(m_data[p]))
            ++p;
        if (p >= m_size || (m_data[p] != '"' && m_data[p] != '\''))
            return false;
        const char quote = m_data[p++];
        const auto* close = static_cast<const char*>(std::memchr(m_data + p, quote, size_t(m_size - p)));
        if (!close)
            return false;
        const std::string_view value(m_data + p, size_t(close - (m_data + p)));
        if (value.find('<') != std::string_view::npos)
            return false;
        // Only the local part of the name is kept, so a prefixed and an unprefixed attribute with
        // the same local name are both stored, and attribute() returns the first of them.
        m_attributes.push_back({localPart(name), value});
        p = (close - m_data) + 1;
    }
    // Depth is checked after the attributes are read. A tag that would exceed maxDepth open
    // elements fails the parse.
    if (m_open.size() >= size_t(maxDepth))
        return false;
    m_open.push_back(qualified);
    m_name = localPart(qualified);
    m_rootSeen = true;
    // A self-closing tag stays on the stack until the next call to next() pops it through
    // m_pendingEnd.
    m_pendingEnd = empty;
    // Byte offset of this tag's '<' in the converted buffer.
    m_tagStart = start;
    m_at = p;
    return true;
}

// The end tag's name must equal the innermost open name exactly, prefix included. Blanks may
// follow the name, but nothing else may come before '>'.
bool GuardedXml::readEndTag()
{
    qsizetype p = m_at + 2;
    const qsizetype nameStart = p;
    while (p < m_size && !isBlank(m_data[p]) && m_data[p] != '>')
        ++p;
    const std::string_view qualified(m_data + nameStart, size_t(p - nameStart));
    while (p < m_size && isBlank(m_data[p]))
        ++p;
    if (p >= m_size || m_data[p] != '>' || m_open.empty() || m_open.back() != qualified)
        return false;
    m_open.pop_back();
    m_name = localPart(qualified);
    m_at = p + 1;
    return true;
}

// Looks only at the attributes of the most recently read start tag. A missing attribute and an
// empty one both give an empty string.
QString GuardedXml::attribute(std::string_view localName)
{
    for (const Attribute& attribute : m_attributes) {
        if (attribute.name == localName)
            return decoded(attribute.value, true);
    }
    return {};
}

// Empty unless the current token is text. CDATA text keeps '&' as written, while other text has
// its references replaced.
QString GuardedXml::text()
{
    return m_token == Token::Text ? decoded(m_text, false) : QString();
}

// Must be called while the current token is an element's Start. It collects the text of that
// element and of every element inside it, and stops on the End that closes it. Example:
// <c>1<b>2</b>3</c> gives "123", and a self-closing element ends at once through its pending End
// with an empty result. On a parse failure it returns what was gathered so far.
QString GuardedXml::elementText()
{
    QString result;
    int depth = 1;
    while (next()) {
        if (m_token == Token::Text)
            result += text();
        else if (m_token == Token::Start)
            ++depth;
        else if (--depth == 0)
            break;
    }
    return result;
}

// Uses the same depth count as elementText without collecting text. It leaves the reader on the
// closing End token, or in the failed state.
void GuardedXml::skipElement()
{
    int depth = 1;
    while (next()) {
        if (m_token == Token::Start)
            ++depth;
        else if (m_token == Token::End && --depth == 0)
            break;
    }
}

// The fast path converts the bytes directly when nothing needs changing: no CR, no '&' where
// references count, and, in attributes, no tab or newline.
QString GuardedXml::decoded(std::string_view raw, bool attribute)
{
    const bool references = !m_cdata || attribute;
    bool plain =
        raw.find('\r') == std::string_view::npos && (!references || raw.find('&') == std::string_view::npos);
    if (plain && attribute)
        plain = raw.find_first_of("\t\n") == std::string_view::npos;
    if (plain)
        return QString::fromUtf8(raw.data(), qsizetype(raw.size()));

    QByteArray out;
    out.reserve(qsizetype(raw.size()));
    for (size_t at = 0; at < raw.size(); ++at) {
        const char c = raw[at];
        // CR LF keeps only the LF, and a lone CR becomes a newline in text and a space in
        // attributes. In attributes, tabs and newlines also become spaces, so CR LF there gives a
        // single space.
        if (c == '\r') {
            if (at + 1 < raw.size() && raw[at + 1] == '\n')
                continue; // CR LF is one line end
            out.append(attribute ? ' ' : '\n');
        } else if (attribute && (c == '\t' || c == '\n')) {
            out.append(' ');
        } else if (c == '&' && references) {
            // An '&' with no later ';' fails the whole reader, not just this value, and the caller
            // gets an empty string.
            const size_t semicolon = raw.find(';', at + 1);
            if (semicolon == std::string_view::npos) {
                fail();
                return {};
            }
            const std::string_view name = raw.substr(at + 1, semicolon - at - 1);
            // Only the five predefined entities and numeric references are known. "&#x41;" appends
            // 'A' through referencedCharacter and appendUtf8.
            if (name == "lt")
                out.append('<');
            else if (name == "gt")
                out.append('>');
            else if (name == "amp")
                out.append('&');
            else if (name == "quot")
                out.append('"');
            else if (name == "apos")
                out.append('\'');
            else if (const char32_t code =
                         name.size() > 1 && name[0] == '#' ? referencedCharacter(name.substr(1)) : 0)
                appendUtf8(out, code);
            else {
                fail(); // an entity nobody defined: no document here may define one
                return {};
            }
            at = semicolon;
        } else {
            out.append(c);
        }
    }
    return QString::fromUtf8(out);
}

} // namespace SheetReading
