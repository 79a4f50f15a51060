#pragma once

// A small, forgiving XML reader for SVG files: the sheets file, sheet
// templates and drawings of other programs. It accepts any text, skips what
// it does not understand and never reports a position: callers only learn
// whether an element was found. End tags are not matched against start tags,
// namespaces are not resolved ("xlink:href" is a plain name), the document
// type declaration and processing instructions are skipped, and only the
// five predefined entities and numeric references are known: no DTD, no
// entity definitions, so nothing in a file can make the reader expand text.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// Elements with at most this many attributes keep them in document order
// (found by a walk through them); one with more keeps them sorted by name
// (found by halves).
inline constexpr size_t kXmlLinearAttributes = 16;

// An element's attributes, each name once, with their entity-decoded
// values: a flat list, sorted by name only past kXmlLinearAttributes. (A
// tree node per attribute, as a map keeps it, cost more than the
// attribute's text in a drawing of many small elements.) Read through
// xmlAttr.
using XmlAttributes = std::vector<std::pair<std::string, std::string>>;

// One element, or the document root (named "#doc").
struct XmlNode {
    std::string name;
    // All character data directly inside the element, in document order
    // (entities decoded, CDATA as written); text after a child element is
    // appended to the same string.
    std::string text;
    XmlAttributes attributes;  // entity-decoded values; no spare room
    std::vector<XmlNode> children;                  // elements in document order
};

// Open elements from the root to the current node, the root included, at
// most. An element that would open deeper stops the parse (tooDeep): the
// tree then holds what came before it, and callers refuse the file rather
// than use a part of it.
inline constexpr int kXmlMaxDepth = 200;
// Elements and stored attributes that one parse builds at most; the parse
// stops there (tooLarge), so a hostile text cannot make us allocate much more
// than a real drawing of that size needs.
inline constexpr size_t kXmlMaxItems = 3000000;

// What a parse noticed besides the tree.
struct XmlParseFacts {
    // Stopped at kXmlMaxItems: the tree holds what was read up to there.
    bool tooLarge = false;
    // Stopped at an element nested deeper than kXmlMaxDepth: the tree holds
    // what came before it.
    bool tooDeep = false;
    // The text ends inside an element (one still open, or a tag, comment,
    // CDATA section or attribute value not closed): the file was cut short,
    // and the tree holds what the text has.
    bool cutOff = false;
};

// What a parse does with a bare element (one without attributes, text or
// child elements, below the top level, and not a "tspan", which marks a
// line of a text even when empty): keeps it in the tree, or drops it once
// it is closed. A drawing reader drops them: they draw nothing, and a text
// of millions of "<g/>" would otherwise hold a node for each, some thirty
// times its bytes. A dropped element still counts against the item cap.
enum class XmlBareElements { Keep, Drop };

// Parses the whole text into root (emptied first). True when the root has at
// least one child element. facts says whether the parse stopped early (too
// large or too deep: callers should refuse the file rather than use a part
// of it) or the text ends inside an element. maxItems lowers the cap (tests).
bool parseXml(const std::string& text, XmlNode& root, XmlParseFacts& facts, size_t maxItems = kXmlMaxItems,
              XmlBareElements bare = XmlBareElements::Keep);
// The same, with tooLarge set when the parse stopped early for either cap.
bool parseXml(const std::string& text, XmlNode& root, bool& tooLarge, size_t maxItems = kXmlMaxItems);
bool parseXml(const std::string& text, XmlNode& root);

// The attribute's value, or null when the node has no attribute of that
// exact name.
const std::string* xmlAttr(const XmlNode& node, const std::string& name);

// The attribute read as an SVG number (leading blanks allowed, the longest
// prefix in SVG's number grammar, "." as the decimal point whatever the
// locale; hexadecimal, "inf" and "nan" are no numbers): 0 when no number
// starts the value, the default when the attribute is absent.
double xmlAttrNumber(const XmlNode& node, const std::string& name, double fallback);

// A copy of the attribute's value, or of the fallback when absent.
std::string xmlAttrText(const XmlNode& node, const std::string& name, const std::string& fallback);

// The node's own text followed by the text content of each child, in order.
std::string xmlTextContent(const XmlNode& node);

// The property's value inside the "style" attribute ("property:" at the
// start of the style or after ";" or a blank, value up to the next ";",
// blanks trimmed) when present, as the style beats presentation attributes
// in CSS; otherwise the attribute named property; otherwise the empty text.
std::string xmlStyleValue(const XmlNode& node, const std::string& property);

// The text with "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&#N;" and
// "&#xH;" replaced (at most 7 characters between "&" and ";"). Other named
// entities are dropped; references to 0, to surrogates or above 0xFFFF give
// "?"; an "&" without a near ";" stays.
std::string decodeXmlEntities(const std::string& text);
