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
#include <map>
#include <string>
#include <vector>

// One element, or the document root (named "#doc").
struct XmlNode {
    std::string name;
    // All character data directly inside the element, in document order
    // (entities decoded, CDATA as written); text after a child element is
    // appended to the same string.
    std::string text;
    std::map<std::string, std::string> attributes;  // entity-decoded values
    std::vector<XmlNode> children;                  // elements in document order
};

// Open elements from the root to the current node, the root included. A
// deeper element is still added to the tree but does not become current: its
// contents go to its parent and its end tag closes the parent.
inline constexpr int kXmlMaxDepth = 200;
// Elements and stored attributes that one parse builds at most; the parse
// stops there (tooLarge), so a hostile text cannot make us allocate much more
// than a real drawing of that size needs.
inline constexpr size_t kXmlMaxItems = 3000000;

// Parses the whole text into root (emptied first). True when the root has at
// least one child element. tooLarge is set when the parse stopped at
// kXmlMaxItems; the tree then holds what was read up to there, and callers
// should refuse the file rather than use a part of it. maxItems lowers the
// cap (tests).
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
