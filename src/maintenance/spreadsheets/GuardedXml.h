#pragma once

#include <QByteArray>
#include <QString>
#include <string_view>
#include <vector>

namespace SheetReading {

// A small pull reader for the XML inside spreadsheet packages. It reads UTF-8 (UTF-16 with a
// byte order mark is converted first) and knows only what those parts use: elements,
// attributes, text, CDATA, comments and processing instructions. Any document type declaration
// is refused, so no entity is ever defined or expanded; only the five predefined entities and
// character references are read.
//
// It works on the bytes in place and makes a QString only of the texts asked for: a general
// reader spent most of an import's time turning every name and attribute of a large sheet into
// strings nobody read.
//
// next() returns false at the end or on any error (then failed() is true): a tag that does not
// close, end tags that do not match, text outside the root, a broken reference, nesting deeper
// than maxDepth.
class GuardedXml
{
public:
    static constexpr int maxDepth = 256;

    explicit GuardedXml(const QByteArray& bytes);
    // Starts at byte `from` of the same bytes (counted as the reader sees them, in UTF-8), at an
    // element start that an earlier pass found (elementOffset()); reading then ends when that
    // element ends.
    GuardedXml(const QByteArray& bytes, qsizetype from);

    // The bytes as this reader reads them: UTF-16 (told by its byte order mark or by the "<" of
    // the declaration) converted to UTF-8; anything else as it is, without a copy.
    static QByteArray asUtf8(const QByteArray& bytes);

    bool next();
    bool failed() const { return m_failed; }

    bool isStart() const { return m_token == Token::Start; }
    bool isEnd() const { return m_token == Token::End; }
    bool isText() const { return m_token == Token::Text; }
    // The element's name without its namespace prefix, for a start or end.
    std::string_view name() const { return m_name; }
    bool isStart(std::string_view localName) const { return isStart() && m_name == localName; }
    bool isEnd(std::string_view localName) const { return isEnd() && m_name == localName; }

    // A start element's attribute by its name without prefix, references read; empty if absent.
    QString attribute(std::string_view localName);
    // The text token's characters, references read.
    QString text();
    // On a start element: the text of everything inside it, joined; stands on its end after.
    QString elementText();
    // On a start element: passes over everything inside it; stands on its end after.
    void skipElement();

    // How far the reading has come, in bytes.
    qsizetype offset() const { return m_at; }
    // Where the current start element begins, for a later GuardedXml(bytes, from).
    qsizetype elementOffset() const { return m_tagStart; }

private:
    enum class Token { None, Start, End, Text };
    struct Attribute
    {
        std::string_view name;  // without prefix
        std::string_view value; // as written, between the quotes
    };

    bool fail();
    bool readTag();
    bool readEndTag();
    QString decoded(std::string_view raw, bool attribute);

    QByteArray m_bytes; // shares the caller's bytes; the views below point into them
    const char* m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_at = 0;
    qsizetype m_tagStart = 0;
    bool m_failed = false;
    bool m_rootSeen = false;
    bool m_fragment = false;   // started inside the document: stop when the first element ends
    bool m_pendingEnd = false; // the start just read was <empty/>: its end comes next
    bool m_cdata = false;      // the text token is CDATA, taken as it stands
    Token m_token = Token::None;
    std::string_view m_name;
    std::string_view m_text;
    std::vector<Attribute> m_attributes;
    std::vector<std::string_view> m_open; // qualified names of the open elements
};

} // namespace SheetReading
