#include "files/codec/xml_reader.h"

#include <gtest/gtest.h>

TEST(XmlReader, FindsElementsOrNot) {
    XmlNode root;
    EXPECT_FALSE(parseXml("", root));
    EXPECT_EQ(root.name, "#doc");
    EXPECT_FALSE(parseXml("just text & more", root));
    ASSERT_TRUE(parseXml("<?xml version=\"1.0\"?>\n<svg/>\n", root));
    ASSERT_EQ(root.children.size(), 1u);
    EXPECT_EQ(root.children[0].name, "svg");
    EXPECT_TRUE(root.children[0].attributes.empty());
    EXPECT_EQ(root.text, "\n\n");
}

TEST(XmlReader, DecodesEntities) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a&amp;b&lt;c", "a&b<c"},
        {"&gt;&quot;&apos;", ">\"'"},
        {"x&nbsp;y", "xy"},
        {"&#233;", "\xC3\xA9"},
        {"&#xE9;&#x41;", "\xC3\xA9" "A"},
        {"&#1F600;", "\x01"},  // decimal reading stops at the F
        {"&#x1F600;", "?"},
        {"&#0;&#xD800;", "??"},
        {"&#X41;", "?"},
        {"&abcdefgh;", "&abcdefgh;"},
        {"a & b;", "a "},
        {"&;", ""},
        {"&#2048;", "\xE0\xA0\x80"},
    };
    for (const auto& c : cases) EXPECT_EQ(decodeXmlEntities(c.in), c.out) << c.in;
}

TEST(XmlReader, ReadsAttributesForgivingly) {
    XmlNode root;
    ASSERT_TRUE(parseXml("<a k='1' k=\"2\" flag v = \"&lt;\"><rect x=5/></a>", root));
    const XmlNode& a = root.children[0];
    EXPECT_EQ(*xmlAttr(a, "k"), "2");
    EXPECT_EQ(*xmlAttr(a, "flag"), "");
    EXPECT_EQ(*xmlAttr(a, "v"), "<");
    EXPECT_EQ(xmlAttr(a, "K"), nullptr);
    ASSERT_EQ(a.children.size(), 1u);
    const XmlNode& rect = a.children[0];
    EXPECT_EQ(xmlAttr(rect, "x"), nullptr);
    ASSERT_NE(xmlAttr(rect, "5"), nullptr);
    EXPECT_TRUE(rect.children.empty());
    EXPECT_EQ(xmlAttrText(rect, "y", "def"), "def");
}

// Attributes are a flat list without spare room (a drawing of many small
// elements held a tree node for each, more than the attribute's text): a
// few in document order, many sorted by name; either way each name once,
// its last value, and a repeated name takes no item of the cap.
TEST(XmlReader, AttributesAreAFlatListOfEachNameOnce) {
    XmlNode root;
    ASSERT_TRUE(parseXml("<line x1='1' y1='2' x2='3' y2='4' stroke='#000'/>", root));
    const XmlAttributes& few = root.children[0].attributes;
    ASSERT_EQ(few.size(), 5u);
    EXPECT_EQ(few.capacity(), 5u);
    EXPECT_EQ(few[0].first, "x1");
    EXPECT_EQ(few[4].first, "stroke");

    // 40 names a0 … a39 given in reverse, then a7 and a33 again: 40 kept,
    // sorted, with the later values.
    for (int many : {16, 17, 40}) {
        SCOPED_TRACE(many);
        std::string text = "<g";
        for (int i = many - 1; i >= 0; --i) text += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
        text += " a7='again' a" + std::to_string(many - 1) + "='last'/>";
        bool tooLarge = false;
        // The root's child and the distinct names are the items: all fit.
        ASSERT_TRUE(parseXml(text, root, tooLarge, size_t(many) + 1));
        EXPECT_FALSE(tooLarge);
        const XmlNode& g = root.children[0];
        ASSERT_EQ(g.attributes.size(), size_t(many));
        EXPECT_EQ(g.attributes.capacity(), g.attributes.size());
        for (int i = 0; i < many; ++i) {
            const std::string* v = xmlAttr(g, "a" + std::to_string(i));
            ASSERT_NE(v, nullptr) << i;
            EXPECT_EQ(*v, i == 7 ? "again" : i == many - 1 ? "last" : std::to_string(i));
        }
        EXPECT_EQ(xmlAttr(g, "a"), nullptr);
        EXPECT_EQ(xmlAttr(g, "a" + std::to_string(many)), nullptr);
        EXPECT_EQ(xmlAttr(g, "b"), nullptr);
    }
}

TEST(XmlReader, CommentsCdataAndText) {
    XmlNode root;
    EXPECT_FALSE(parseXml("<!-- <g/> -->", root));
    EXPECT_FALSE(parseXml("<!-- open <g/>", root));
    ASSERT_TRUE(parseXml("<t><![CDATA[&amp;<b>]]></t>", root));
    EXPECT_EQ(root.children[0].text, "&amp;<b>");
    EXPECT_TRUE(root.children[0].children.empty());
    ASSERT_TRUE(parseXml("<a>x<b></b>y</a>", root));
    const XmlNode& a = root.children[0];
    EXPECT_EQ(a.text, "xy");
    ASSERT_EQ(a.children.size(), 1u);
    EXPECT_EQ(xmlTextContent(a), "xy");
    ASSERT_TRUE(parseXml("<a><b>1</b><c>2<d>3</d></c></a>", root));
    EXPECT_EQ(xmlTextContent(root.children[0]), "123");
}

TEST(XmlReader, EndTagsAreNotMatched) {
    XmlNode root;
    ASSERT_TRUE(parseXml("</x><a><b></zzz><c/></a>", root));
    ASSERT_EQ(root.children.size(), 1u);
    const XmlNode& a = root.children[0];
    ASSERT_EQ(a.children.size(), 2u);
    EXPECT_EQ(a.children[1].name, "c");
}

TEST(XmlReader, DepthIsLimited) {
    // 199 elements open under the root fill the stack; the 200th level stops
    // the parse instead of closing ancestors with the end tags that follow.
    const auto nested = [](int levels, const std::string& inner) {
        std::string text;
        for (int i = 0; i < levels; ++i) text += "<e>";
        text += inner;
        for (int i = 0; i < levels; ++i) text += "</e>";
        return text + "<after/>";
    };
    XmlNode root;
    XmlParseFacts facts;
    ASSERT_TRUE(parseXml(nested(199, "deep"), root, facts));
    EXPECT_FALSE(facts.tooDeep);
    EXPECT_FALSE(facts.cutOff);
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[1].name, "after");

    ASSERT_TRUE(parseXml(nested(250, "deep"), root, facts));
    EXPECT_TRUE(facts.tooDeep);
    const XmlNode* n = &root;
    int depth = 0;
    while (n->children.size() == 1) {
        n = &n->children[0];
        ++depth;
    }
    EXPECT_EQ(depth, 199);
    EXPECT_TRUE(n->text.empty());
    // The two-flag form counts a parse stopped by depth as too large.
    bool tooLarge = false;
    parseXml(nested(250, ""), root, tooLarge);
    EXPECT_TRUE(tooLarge);
}

TEST(XmlReader, SaysWhenTheTextIsCutOff) {
    const struct {
        const char* text;
        bool cutOff;
    } cases[] = {
        {"<svg><g><line/></g></svg>", false},
        {"<?xml version='1.0'?>\n<svg/>\n", false},
        {"<svg><g><line/>", true},             // elements still open
        {"<svg><line x1='1", true},            // inside an attribute value
        {"<svg><line x1='1'", true},           // inside a start tag
        {"<svg></svg><!-- note", true},        // inside a comment
        {"<svg><![CDATA[abc", true},           // inside CDATA
        {"<svg><g></g", true},                 // inside an end tag
    };
    for (const auto& c : cases) {
        XmlNode root;
        XmlParseFacts facts;
        parseXml(c.text, root, facts);
        EXPECT_EQ(facts.cutOff, c.cutOff) << c.text;
        EXPECT_FALSE(facts.tooDeep) << c.text;
    }
}

TEST(XmlReader, StopsAtTheItemCap) {
    std::string text = "<r>";
    for (int i = 0; i < 100; ++i) text += "<a b='1' c='2'/>";
    XmlNode root;
    bool tooLarge = false;
    EXPECT_TRUE(parseXml(text, root, tooLarge, 50));
    EXPECT_TRUE(tooLarge);
    // r, then 16 elements with 2 attributes each, then a 17th with one.
    EXPECT_EQ(root.children[0].children.size(), 17u);
    EXPECT_TRUE(parseXml(text, root, tooLarge));
    EXPECT_FALSE(tooLarge);
    EXPECT_EQ(root.children[0].children.size(), 100u);
}

TEST(XmlReader, NumbersAndStyles) {
    XmlNode root;
    ASSERT_TRUE(parseXml("<p a=' 12.5mm' b='abc' c='0x1A' d='inf' e='-.5e1' f='nan' g='+3'"
                         " fill='red' style='stroke-fill:red; fill: blue ;'/>"
                         "<q style='stroke-fill:red; fill: blue ;'/><r style='fill :red'/><s style='fill:green'/>",
                         root));
    const XmlNode& p = root.children[0];
    const struct {
        const char* name;
        double v;
    } numbers[] = {{"a", 12.5}, {"b", 0}, {"c", 0}, {"d", 0}, {"e", -5}, {"f", 0}, {"g", 3}, {"zz", 7}};
    for (const auto& n : numbers) EXPECT_EQ(xmlAttrNumber(p, n.name, 7), n.v) << n.name;
    EXPECT_EQ(xmlStyleValue(p, "fill"), "blue") << "the style beats the attribute, as in CSS";
    EXPECT_EQ(xmlStyleValue(p, "b"), "abc") << "an attribute the style does not name stays";
    EXPECT_EQ(xmlStyleValue(root.children[1], "fill"), "blue");
    EXPECT_EQ(xmlStyleValue(root.children[2], "fill"), "");
    EXPECT_EQ(xmlStyleValue(root.children[3], "fill"), "green");
    EXPECT_EQ(xmlStyleValue(root.children[3], "stroke"), "");
}

TEST(XmlReader, BareElementsAreDroppedOnlyWhenAsked) {
    // The children of the root element left by each mode, by name.
    const auto names = [](const std::string& text, XmlBareElements bare) {
        XmlNode root;
        XmlParseFacts facts;
        parseXml(text, root, facts, kXmlMaxItems, bare);
        std::string out;
        for (const XmlNode& c : root.children.at(0).children) out += c.name + (c.children.empty() ? "" : "+") + " ";
        return out;
    };
    struct Case {
        const char* text;
        const char* kept;     // with Keep
        const char* dropped;  // with Drop
    };
    const Case cases[] = {
        // Bare: self-closed, closed by an end tag (matched or not), holding
        // only bare elements.
        {"<s><g/><g></g><h></zzz><g><g/><g></g></g></s>", "g g h g+ ", ""},
        // An attribute, text, or a child with either keeps an element; so
        // does a tspan's empty line; blanks are text.
        {"<s><g a=\"\"/><g>x</g><g><p d=\"M0 0\"/></g><tspan/><g> </g></s>", "g g g+ tspan g ", "g g g+ tspan g "},
        // Text after a dropped child still joins its parent's.
        {"<s><t>a<g/>b</t></s>", "t+ ", "t "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(names(c.text, XmlBareElements::Keep), c.kept);
        EXPECT_EQ(names(c.text, XmlBareElements::Drop), c.dropped);
    }
    // An element at the top level is kept, bare or not.
    XmlNode root;
    XmlParseFacts facts;
    ASSERT_TRUE(parseXml("<svg/>", root, facts, kXmlMaxItems, XmlBareElements::Drop));
    EXPECT_EQ(root.children.at(0).name, "svg");
    // Dropped elements count against the cap all the same.
    std::string many = "<s>";
    for (int i = 0; i < 50; ++i) many += "<g/>";
    many += "</s>";
    parseXml(many, root, facts, 40, XmlBareElements::Drop);
    EXPECT_TRUE(facts.tooLarge);
    parseXml(many, root, facts, 60, XmlBareElements::Drop);
    EXPECT_FALSE(facts.tooLarge);
    EXPECT_TRUE(root.children.at(0).children.empty());
}
