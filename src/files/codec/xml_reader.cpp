// The forgiving XML reader.
#include "files/codec/xml_reader.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "files/svg/svg_values.h"
#include "platform/utf8.h"

namespace {

// Builds an XmlNode tree from text in one forward pass and looks values up in it. parseXml hands
// text and root to a Parser, whose loop moves p_ from one piece of markup to the next, while
// stack_ holds the path of open elements and its top receives text and children. Text runs and
// attribute values pass through decodeXmlEntities on the way in; CDATA does not. Lookups depend on
// the order settleAttributes leaves: xmlAttr chooses a walk or a binary search by the same
// threshold, and xmlAttrNumber, xmlAttrText and xmlStyleValue go through xmlAttr.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Digits of the base from the start of s; stops at the first other character.
long readReference(const std::string& s, size_t from, int base) {
    // For "#65" read from index 1 in base 10, v goes 6, then 65. Without a single digit the result
    // is 0, which appendCharacterReference turns into "?".
    long v = 0;
    for (size_t i = from; i < s.size(); ++i) {
        char c = s[i];
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else break;
        v = v * base + d;
        if (v > 0x10FFFF) return 0x110000;  // out of range anyway; keeps v bounded
    }
    return v;
}

void appendCharacterReference(std::string& out, long code) {
    if (code <= 0 || code > 0xFFFF || !appendUtf8(out, std::uint32_t(code))) out += '?';
}

// p must not lie past the end of s: the subtraction would wrap to a huge count and compare would
// throw.
bool startsWith(const std::string& s, size_t p, const char* lit) {
    size_t n = std::strlen(lit);
    return s.size() - p >= n && s.compare(p, n, lit) == 0;
}

// Good for one run, since p_, items_ and stack_ are not reset. It keeps references to text and
// root, so both must outlive it, and text must not be a string inside root, which parse empties
// first.
class Parser {
public:
    Parser(const std::string& text, XmlNode& root, size_t maxItems, XmlBareElements bare)
        : s_(text), root_(root), maxItems_(maxItems), bare_(bare) {}

    XmlParseFacts facts;

    void run() {
        parse();
        // Only the root may still be open at the end of a whole text.
        if (stack_.size() > 1) facts.cutOff = true;
    }

private:
    bool stopped() const { return facts.tooLarge || facts.tooDeep; }

    void parse() {
        root_ = XmlNode{};
        root_.name = "#doc";
        stack_.push_back(&root_);
        const size_t n = s_.size();
        while (p_ < n && !stopped()) {
            if (s_[p_] != '<') {
                // The run up to the next "<" is decoded by itself, so a reference cannot reach
                // across a tag. Text outside the top-level elements lands in the root's own text.
                size_t lt = s_.find('<', p_);
                if (lt == std::string::npos) lt = n;
                current().text += decodeXmlEntities(s_.substr(p_, lt - p_));
                p_ = lt;
                continue;
            }
            // Comments and CDATA are tested before the general "!" and "?" case, because they may
            // contain ">" and that case ends at the first one.
            if (startsWith(s_, p_, "<!--")) {
                size_t end = s_.find("-->", p_);
                if (end == std::string::npos) {
                    facts.cutOff = true;
                    return;
                }
                p_ = end + 3;
            } else if (startsWith(s_, p_, "<![CDATA[")) {
                size_t from = p_ + 9;
                size_t end = s_.find("]]>", from);
                if (end == std::string::npos) {
                    current().text.append(s_, from, std::string::npos);
                    facts.cutOff = true;
                    return;
                }
                current().text.append(s_, from, end - from);
                p_ = end + 3;
            } else if (p_ + 1 < n && (s_[p_ + 1] == '!' || s_[p_ + 1] == '?')) {
                size_t gt = s_.find('>', p_);
                if (gt == std::string::npos) {
                    facts.cutOff = true;
                    return;
                }
                p_ = gt + 1;
            } else if (p_ + 1 < n && s_[p_ + 1] == '/') {
                size_t gt = s_.find('>', p_);
                // The root stays on the stack, so a surplus end tag is skipped without effect. The
                // pop comes before dropIfBare, which may destroy the closed node: in the other
                // order stack_ would hold a dangling pointer.
                if (stack_.size() > 1) {
                    stack_.pop_back();
                    dropIfBare(*stack_.back());
                }
                if (gt == std::string::npos) {
                    facts.cutOff = true;
                    return;
                }
                p_ = gt + 1;
            } else {
                // A "<" that is the last character also comes here: startTag adds an element with
                // an empty name and sets cutOff.
                startTag();
            }
        }
    }

    XmlNode& current() { return *stack_.back(); }

    bool takeItem() {
        // With maxItems_ 3, the first three calls succeed and the fourth sets tooLarge, which ends
        // the loops of parse and startTag.
        if (++items_ > maxItems_) {
            facts.tooLarge = true;
            return false;
        }
        return true;
    }

    // A later value of a name replaces the earlier one; only a new name
    // takes an item. Past kXmlLinearAttributes the open tag's names are
    // also kept in an index, so that a tag of millions of attributes is not
    // walked for each.
    void storeAttribute(XmlNode& node, std::string name, std::string value) {
        // With 16 attributes stored, the next name takes the index branch, which first enters
        // those 16 and then records the new one at position 16. Positions hold because the list is
        // only appended to until settleAttributes sorts it. If takeItem then refuses, the index
        // has an entry past the list's end, but the parse stops and the index is cleared.
        XmlAttributes& list = node.attributes;
        if (list.size() < kXmlLinearAttributes) {
            for (auto& a : list)
                if (a.first == name) {
                    a.second = std::move(value);
                    return;
                }
        } else {
            if (openIndex_.empty())
                for (size_t i = 0; i < list.size(); ++i) openIndex_.emplace(list[i].first, i);
            auto it = openIndex_.find(name);
            if (it != openIndex_.end()) {
                list[it->second].second = std::move(value);
                return;
            }
            openIndex_.emplace(name, list.size());
        }
        if (!takeItem()) return;
        list.emplace_back(std::move(name), std::move(value));
    }

    // The open tag's attributes are all read: sorted by name past
    // kXmlLinearAttributes, and held without spare room.
    void settleAttributes(XmlNode& node) {
        // An empty index is what tells storeAttribute to build one, so names left from this tag
        // would give the next tag positions in the wrong list. The sort test must agree with the
        // one in xmlAttr, or its binary search would run on an unsorted list.
        openIndex_.clear();
        XmlAttributes& list = node.attributes;
        if (list.size() > kXmlLinearAttributes)
            std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        if (list.capacity() > list.size()) list.shrink_to_fit();
    }

    void startTag() {
        const size_t n = s_.size();
        size_t q = p_ + 1;
        size_t nameEnd = q;
        while (nameEnd < n && !isBlank(s_[nameEnd]) && s_[nameEnd] != '/' && s_[nameEnd] != '>') ++nameEnd;
        // An element that would open deeper than the stack allows stops the
        // parse: reading on would put its content and what follows its end
        // tag in the wrong places.
        if (stack_.size() >= size_t(kXmlMaxDepth)) {
            facts.tooDeep = true;
            return;
        }
        if (!takeItem()) return;
        // The references parent and el stay valid throughout: parent.children does not grow again
        // until el is closed.
        XmlNode& parent = current();
        parent.children.emplace_back();
        XmlNode& el = parent.children.back();
        el.name = s_.substr(q, nameEnd - q);
        q = nameEnd;
        bool selfClosing = false;
        bool closed = false;
        while (!facts.tooLarge) {
            while (q < n && isBlank(s_[q])) ++q;
            if (q >= n) break;
            if (s_[q] == '>') {
                ++q;
                closed = true;
                break;
            }
            if (s_[q] == '/') {
                // A slash outside quotes marks the element as self-closing wherever it stands in
                // the tag, not just before ">".
                selfClosing = true;
                ++q;
                continue;
            }
            size_t a = q;
            while (q < n && s_[q] != '=' && !isBlank(s_[q]) && s_[q] != '/' && s_[q] != '>') ++q;
            std::string attrName = s_.substr(a, q - a);
            while (q < n && isBlank(s_[q])) ++q;
            if (q >= n || s_[q] != '=') {
                if (!attrName.empty()) storeAttribute(el, std::move(attrName), {});
                continue;
            }
            ++q;  // "="
            while (q < n && isBlank(s_[q])) ++q;
            if (q >= n) break;
            // A name is stored with a value only when a quote follows the "=". From width=5 the
            // name width is not stored; the next round stores "5" as a name with an empty value.
            if (s_[q] == '"' || s_[q] == '\'') {
                char quote = s_[q];
                size_t v = q + 1;
                size_t close = s_.find(quote, v);
                if (close == std::string::npos) {
                    close = n;
                    facts.cutOff = true;
                }
                storeAttribute(el, std::move(attrName), decodeXmlEntities(s_.substr(v, close - v)));
                q = close < n ? close + 1 : n;
            }
            // An unquoted value is read on as further attribute names.
        }
        settleAttributes(el);
        p_ = q;
        // A tag left unfinished because the item cap was hit says nothing about the text being
        // cut, so cutOff is not set here for it.
        if (!closed && !facts.tooLarge) facts.cutOff = true;
        if (!selfClosing) stack_.push_back(&el);
        else if (closed) dropIfBare(parent);
    }

    // Drops the parent's last child, just closed, when it is bare and the
    // caller asked so (XmlBareElements).
    void dropIfBare(XmlNode& parent) {
        // Top-level elements stay, so parseXml still returns true for a lone empty svg element.
        // Dropping works upwards: a g holding just an empty g loses its child first, is then bare
        // itself and goes when it closes. A blank between the tags counts as text and keeps the
        // element.
        if (bare_ != XmlBareElements::Drop || &parent == &root_ || parent.children.empty()) return;
        const XmlNode& last = parent.children.back();
        if (last.attributes.empty() && last.text.empty() && last.children.empty() && last.name != "tspan")
            parent.children.pop_back();
    }

    const std::string& s_;
    XmlNode& root_;
    // Each entry is the last child of the entry before it, so appending to
    // the current node never moves a node that the stack points to.
    std::vector<XmlNode*> stack_;
    size_t p_ = 0;
    size_t items_ = 0;
    size_t maxItems_;
    // The names of the open tag's attributes, once it has many.
    std::unordered_map<std::string, size_t> openIndex_;
    XmlBareElements bare_;
};

}  // namespace

std::string decodeXmlEntities(const std::string& text) {
    if (text.find('&') == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c != '&') {
            out += c;
            ++i;
            continue;
        }
        size_t semi = text.find(';', i + 1);
        // For "&#65;" at i = 0, semi is 5, the name is "#65", "A" is appended and i becomes 6.
        // Output is not scanned again, so "&amp;lt;" gives "&lt;".
        if (semi == std::string::npos || semi - i > 8) {
            out += c;
            ++i;
            continue;
        }
        std::string name = text.substr(i + 1, semi - i - 1);
        if (name == "amp") out += '&';
        else if (name == "lt") out += '<';
        else if (name == "gt") out += '>';
        else if (name == "quot") out += '"';
        else if (name == "apos") out += '\'';
        else if (!name.empty() && name[0] == '#') {
            if (name.size() > 1 && name[1] == 'x') appendCharacterReference(out, readReference(name, 2, 16));
            else appendCharacterReference(out, readReference(name, 1, 10));
        }
        i = semi + 1;
    }
    return out;
}

bool parseXml(const std::string& text, XmlNode& root, XmlParseFacts& facts, size_t maxItems, XmlBareElements bare) {
    Parser parser(text, root, maxItems, bare);
    parser.run();
    facts = parser.facts;
    return !root.children.empty();
}

bool parseXml(const std::string& text, XmlNode& root, bool& tooLarge, size_t maxItems) {
    XmlParseFacts facts;
    const bool any = parseXml(text, root, facts, maxItems);
    // cutOff is not passed on here; callers that must notice a shortened text need the overload
    // with facts.
    tooLarge = facts.tooLarge || facts.tooDeep;
    return any;
}

bool parseXml(const std::string& text, XmlNode& root) {
    bool tooLarge = false;
    return parseXml(text, root, tooLarge);
}

const std::string* xmlAttr(const XmlNode& node, const std::string& name) {
    const XmlAttributes& list = node.attributes;
    // A node filled by hand with more than 16 attributes must be sorted by name, or the search
    // below can miss them. The pointer returned leads into the node and lasts until its attributes
    // change.
    if (list.size() <= kXmlLinearAttributes) {
        for (const auto& a : list)
            if (a.first == name) return &a.second;
        return nullptr;
    }
    auto it = std::lower_bound(list.begin(), list.end(), name,
                               [](const auto& a, const std::string& n) { return a.first < n; });
    return it != list.end() && it->first == name ? &it->second : nullptr;
}

double xmlAttrNumber(const XmlNode& node, const std::string& name, double fallback) {
    const std::string* v = xmlAttr(node, name);
    if (!v) return fallback;
    double value = 0;
    const char* begin = v->data();
    // A scan that ends where it began has read no number. The fallback is for an absent attribute
    // alone: width="auto" gives 0 even with a fallback of 100.
    if (scanSvgNumber(begin, begin + v->size(), value) == begin) return 0;
    return value;
}

std::string xmlAttrText(const XmlNode& node, const std::string& name, const std::string& fallback) {
    const std::string* v = xmlAttr(node, name);
    return v ? *v : fallback;
}

std::string xmlTextContent(const XmlNode& node) {
    // Text "a", a child holding "b", then text "c" gives "acb", since the node's own text is one
    // string. The recursion goes as deep as the tree, which kXmlMaxDepth limits for parsed ones.
    std::string out = node.text;
    for (const XmlNode& child : node.children) out += xmlTextContent(child);
    return out;
}

std::string xmlStyleValue(const XmlNode& node, const std::string& property) {
    // As CSS orders them: a property of the style beats the presentation
    // attribute of the same name.
    const std::string* style = xmlAttr(node, "style");
    const std::string* attribute = xmlAttr(node, property);
    if (!style) return attribute ? *attribute : std::string();
    // For width in "stroke-width:2; width: 5", the match at 7 follows "-" and is passed over; the
    // one at 16 follows a blank and gives "5". A property present with an empty value returns the
    // empty text, without a look at the attribute.
    const std::string key = property + ":";
    size_t pos = 0;
    while ((pos = style->find(key, pos)) != std::string::npos) {
        if (pos == 0 || (*style)[pos - 1] == ';' || isBlank((*style)[pos - 1])) {
            size_t end = style->find(';', pos);
            if (end == std::string::npos) end = style->size();
            size_t b = pos + key.size();
            // Keeps e from falling below b, and the length from wrapping, should property itself
            // contain a ";".
            size_t e = std::max(end, b);
            while (b < e && isBlank((*style)[b])) ++b;
            while (e > b && isBlank((*style)[e - 1])) --e;
            return style->substr(b, e - b);
        }
        pos += key.size();
    }
    return attribute ? *attribute : std::string();
}
