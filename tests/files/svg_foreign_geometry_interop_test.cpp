// SVG drawings as editors and plotting scripts write them, made by plain
// Python (and gzip): a view box fitted into a page of another shape as
// preserveAspectRatio says, lengths with units, symbols placed by "use" with
// their own view box, nesting past the reader's depth, a cut file, and the
// same drawing compressed (.svgz) and in UTF-16. Each is read and compared by
// geometry with what SVG's rules put on the page (worked out by hand below).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "files/svg/sheets_svg_reader.h"
#include "model/document.h"
#include "model/object.h"
#include "python_fixtures.h"

namespace {

const char* kMakeFixtures = R"PY(
import sys, gzip
folder = sys.argv[1]

def write(name, text, encoding='utf-8'):
    open(folder + '/' + name, 'wb').write(text.encode(encoding))

def page(attrs, body):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            + attrs + '>\n' + body + '</svg>\n')

# A square view box on a page twice as wide as high, four ways.
square = '<rect x="0" y="0" width="400" height="400" stroke="black" fill="none"/>\n'
for tag, par in (('meet', None), ('slice', 'xMinYMin slice'), ('none', 'none'), ('xmax', 'xMaxYMax meet')):
    attrs = 'width="100mm" height="50mm" viewBox="0 0 400 400"'
    if par:
        attrs += ' preserveAspectRatio="%s"' % par
    write('vb_%s.svg' % tag, page(attrs, square))

# Lengths with units on a page without a view box (a user unit is a CSS pixel).
units = ('<circle cx="1in" cy="20mm" r="5mm" stroke="black"/>\n'
         '<line x1="1cm" y1="72pt" x2="6pc" y2="96px" stroke="black"/>\n'
         '<rect x="10%" y="0" width="1in" height="2.54cm" stroke="black"/>\n'
         '<ellipse cx="100mm" cy="100mm" rx="1cm" ry="5mm" stroke="black"/>\n')
write('units.svg', page('width="210mm" height="297mm"', units))

# Symbols placed by use: sized by the use, their view box fitted in.
symbols = ('<defs>\n'
           '<symbol id="cuadro" viewBox="0 0 10 10"><rect width="10" height="10"/></symbol>\n'
           '<symbol id="alto" viewBox="0 0 10 20" preserveAspectRatio="none"><rect width="10" height="20"/></symbol>\n'
           '<symbol id="medio" viewBox="0 0 10 20"><rect width="10" height="20"/></symbol>\n'
           '</defs>\n'
           '<g stroke="black" fill="none">\n'
           '<use xlink:href="#cuadro" x="100" y="100" width="50" height="50"/>\n'
           '<use href="#alto" x="300" y="100" width="50" height="50"/>\n'
           '<use href="#medio" x="500" y="100" width="50" height="50"/>\n'
           '</g>\n')
write('symbols.svg', page('width="1000mm" height="1000mm" viewBox="0 0 1000 1000"', symbols))

# Groups nested 250 deep around a rectangle, then one more rectangle.
deep = '<g>' * 250 + '<rect width="10" height="10"/>' + '</g>' * 250 + '<rect x="20" width="10" height="10"/>\n'
write('deep.svg', page('width="100mm" height="100mm" viewBox="0 0 100 100"', deep))

# Two rectangles, then the file cut in the middle of the third.
whole = page('width="100mm" height="100mm" viewBox="0 0 100 100"',
             '<g stroke="black">\n<rect x="10" y="10" width="10" height="10"/>\n'
             '<rect x="30" y="10" width="10" height="10"/>\n<rect x="50" y="10" width="10" height="10"/>\n</g>\n')
write('cut.svg', whole[:whole.index('<rect x="50"') + 16])

# The units drawing compressed, and in UTF-16 of both byte orders.
text = page('width="210mm" height="297mm"', units)
open(folder + '/units.svgz', 'wb').write(gzip.compress(text.encode('utf-8')))
open(folder + '/units_cut.svgz', 'wb').write(gzip.compress(text.encode('utf-8'))[:-40])
write('units_le.svg', '\ufeff' + text, 'utf-16-le')
write('units_be.svg', '\ufeff' + text, 'utf-16-be')
)PY";

const PythonFixtures& fixtures() {
    static const PythonFixtures f(kMakeFixtures);
    return f;
}

struct Box {
    double x0, y0, x1, y1;
};

Box boxOf(const Object& o) {
    Box b{1e300, 1e300, -1e300, -1e300};
    for (const Vec3& p : o.points.get()) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return b;
}

void expectBox(const Object& o, Box want, const std::string& what) {
    const Box b = boxOf(o);
    EXPECT_NEAR(b.x0, want.x0, 1e-6) << what;
    EXPECT_NEAR(b.y0, want.y0, 1e-6) << what;
    EXPECT_NEAR(b.x1, want.x1, 1e-6) << what;
    EXPECT_NEAR(b.y1, want.y1, 1e-6) << what;
}

Document readFixture(const std::string& name, std::string& message) {
    Document d;
    message.clear();
    EXPECT_TRUE(readDocumentSvg(fixtures().read(name), d, message)) << name << ": " << message;
    return d;
}

}  // namespace

// A 400 × 400 view box on a page of 100 × 50 mm, y up from the page's
// bottom: meet scales by 0.125 and centres (x 25…75), slice at the top left
// by 0.25 (the square runs 50 mm below the page), none by 0.25 and 0.125,
// xMaxYMax meet sits at the right (x 50…100).
TEST(SvgForeignGeometry, RootViewBoxIsFittedAsPreserveAspectRatioSays) {
    ASSERT_TRUE(fixtures().made) << fixtures().output;
    const struct {
        const char* file;
        Box box;
    } cases[] = {
        {"vb_meet.svg", {25, 0, 75, 50}},
        {"vb_slice.svg", {0, -50, 100, 50}},
        {"vb_none.svg", {0, 0, 100, 50}},
        {"vb_xmax.svg", {50, 0, 100, 50}},
    };
    for (const auto& c : cases) {
        std::string message;
        const Document d = readFixture(c.file, message);
        EXPECT_DOUBLE_EQ(d.page.paperWidth, 100) << c.file;
        EXPECT_DOUBLE_EQ(d.page.paperHeight, 50) << c.file;
        ASSERT_EQ(d.objects.size(), 1u) << c.file;
        expectBox(*d.objects[0], c.box, c.file);
    }
}

// On a page without a view box a user unit is a CSS pixel (25.4 / 96 mm):
// 1in is 25.4 mm, 72pt and 96px an inch, 6pc an inch, 10% a tenth of the
// page's width (21 mm). The circle and ellipse keep their numbers.
TEST(SvgForeignGeometry, LengthsKeepTheirUnits) {
    ASSERT_TRUE(fixtures().made) << fixtures().output;
    for (const char* file : {"units.svg", "units.svgz", "units_le.svg", "units_be.svg"}) {
        std::string message;
        const Document d = readFixture(file, message);
        ASSERT_EQ(d.objects.size(), 4u) << file;
        const Object& circle = *d.objects[0];
        ASSERT_EQ(circle.prim, PrimCircle) << file;
        EXPECT_NEAR(circle.p0, 5, 1e-9) << file;
        EXPECT_NEAR(circle.frame->origin.x, 25.4, 1e-9) << file;
        EXPECT_NEAR(circle.frame->origin.y, 297 - 20, 1e-9) << file;
        // Kept as numbers: no point list is stored until something asks.
        EXPECT_FALSE(circle.points.kept()) << file;
        expectBox(*d.objects[1], {10, 297 - 25.4, 25.4, 297 - 25.4}, std::string(file) + " line");
        expectBox(*d.objects[2], {21, 297 - 25.4, 21 + 25.4, 297}, std::string(file) + " rect");
        const Object& ellipse = *d.objects[3];
        ASSERT_EQ(ellipse.prim, PrimEllipse) << file;
        EXPECT_NEAR(ellipse.frame->origin.x, 100, 1e-9) << file;
        EXPECT_NEAR(ellipse.frame->origin.y, 197, 1e-9) << file;
        EXPECT_NEAR(ellipse.p0, 10, 1e-9) << file;
        EXPECT_NEAR(ellipse.p1, 5, 1e-9) << file;
    }
}

// Each use makes a viewport of 50 × 50 at its x and y: a 10 × 10 box fills
// it, a 10 × 20 box stretched (none) fills it too, and the same box kept in
// proportion (meet) is 25 wide and centred (x 512.5…537.5). One unit is a
// millimetre; y counts up from the bottom of the 1000 mm page.
TEST(SvgForeignGeometry, UseOfASymbolTakesItsSizeAndViewBox) {
    ASSERT_TRUE(fixtures().made) << fixtures().output;
    std::string message;
    const Document d = readFixture("symbols.svg", message);
    ASSERT_EQ(d.objects.size(), 3u);
    expectBox(*d.objects[0], {100, 850, 150, 900}, "square");
    expectBox(*d.objects[1], {300, 850, 350, 900}, "stretched");
    expectBox(*d.objects[2], {512.5, 850, 537.5, 900}, "in proportion");
}

// Past the depth the reader keeps, the file is refused with a sentence
// instead of closing ancestors and losing what follows.
TEST(SvgForeignGeometry, NestingPastTheDepthIsRefusedWithASentence) {
    ASSERT_TRUE(fixtures().made) << fixtures().output;
    Document d;
    std::string message;
    EXPECT_FALSE(readDocumentSvg(fixtures().read("deep.svg"), d, message));
    EXPECT_EQ(message,
              "El SVG anida elementos a más de 200 niveles de profundidad y no se puede leer entero: no se ha leído.");
    EXPECT_TRUE(d.objects.empty());
}

// A cut file gives what it holds and says it is cut; a cut compressed file
// is refused as such.
TEST(SvgForeignGeometry, ACutFileSaysSo) {
    ASSERT_TRUE(fixtures().made) << fixtures().output;
    std::string message;
    const Document d = readFixture("cut.svg", message);
    ASSERT_EQ(d.objects.size(), 2u);
    expectBox(*d.objects[0], {10, 80, 20, 90}, "first");
    expectBox(*d.objects[1], {30, 80, 40, 90}, "second");
    EXPECT_EQ(message, " El archivo SVG está cortado: se ha leído hasta donde llega y falta lo que seguía.");

    Document untouched;
    EXPECT_FALSE(readDocumentSvg(fixtures().read("units_cut.svgz"), untouched, message));
    EXPECT_EQ(message, "El SVG comprimido (.svgz) está dañado o cortado y no se puede descomprimir.");
}
