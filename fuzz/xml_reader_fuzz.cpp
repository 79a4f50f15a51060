// The XML reader and the template reader on hostile text: never a crash, the
// nesting and the item count stay within their caps (also when bare
// elements are dropped, which leaves none), and what escapeXml
// writes of any text reads back as that text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/sheet_template.h"
#include "files/svg/svg_format.h"
#include "files/codec/xml_reader.h"

namespace {
size_t countItems(const XmlNode& n, int depth) {
    if (depth > kXmlMaxDepth) std::abort();
    size_t items = n.attributes.size() + n.children.size();
    for (const XmlNode& c : n.children) items += countItems(c, depth + 1);
    return items;
}
// True when an element below the top level is bare (no attribute, text or
// child, and no tspan): what a parse that drops them must not leave.
bool holdsBare(const XmlNode& n, bool top) {
    for (const XmlNode& c : n.children) {
        if (!top && c.attributes.empty() && c.text.empty() && c.children.empty() && c.name != "tspan") return true;
        if (holdsBare(c, false)) return true;
    }
    return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    XmlNode root;
    bool tooLarge = false;
    const bool found = parseXml(text, root, tooLarge, 5000);
    if (found != !root.children.empty()) std::abort();
    if (countItems(root, 0) > 5000) std::abort();
    // The facts agree with the two-flag form; a parse stopped by depth keeps
    // only what came before the deep element.
    XmlNode same;
    XmlParseFacts facts;
    if (parseXml(text, same, facts, 5000) != found || (facts.tooLarge || facts.tooDeep) != tooLarge) std::abort();
    if (countItems(same, 0) != countItems(root, 0)) std::abort();
    // Dropping bare elements stops at the same caps, finds an element
    // where the plain parse does, and leaves fewer items; none bare when
    // the text was read whole (elements still open at its end stay).
    XmlNode lean;
    XmlParseFacts leanFacts;
    if (parseXml(text, lean, leanFacts, 5000, XmlBareElements::Drop) != found) std::abort();
    if (leanFacts.tooLarge != facts.tooLarge || leanFacts.tooDeep != facts.tooDeep || leanFacts.cutOff != facts.cutOff)
        std::abort();
    if (countItems(lean, 0) > countItems(same, 0)) std::abort();
    if (!leanFacts.cutOff && !leanFacts.tooLarge && !leanFacts.tooDeep && holdsBare(lean, true)) std::abort();
    for (const XmlNode& c : root.children) (void)xmlStyleValue(c, "fill");
    (void)xmlTextContent(root);

    SheetTemplate tpl;
    if (readTemplateFile(text, tpl) && (tpl.name.empty() || !(tpl.width > 0) || !(tpl.height > 0))) std::abort();

    // Escaped text parses back to the valid UTF-8 it was made of.
    const std::string escaped = escapeXml(text);
    XmlNode again;
    if (!parseXml("<t a=\"" + escaped + "\">" + escaped + "</t>", again)) std::abort();
    const std::string* a = xmlAttr(again.children[0], "a");
    if (!a || *a != again.children[0].text) std::abort();
    if (escapeXml(*a) != escaped) std::abort();
    return 0;
}
