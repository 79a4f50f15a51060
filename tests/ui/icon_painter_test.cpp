// The icon painter: mapping into the box, pixel snapping, the compound
// operations, and the two outputs (recording and drawing) agreeing.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "gfx/recorder.h"
#include "ui/icon_painter.h"

using mapa::IconPrim;

namespace {

// Checks the painter that turns icon drawings on a 24-unit grid into lines, discs, triangles and
// ellipses. With a recorder set, the primitives are appended to a vector and nothing is drawn, so
// most tests compare coordinates directly. The default box of 24 makes recorded values equal grid
// values, and a box of 64 is used for snapping. The last test paints each icon both ways and
// requires the graphics calls to match the recorded list one for one.
IconPainter recordingPainter(std::vector<IconPrim>& out, float box = 24, float width = 1.5f, float snap = 0) {
    IconPainter p;
    p.boxX = 0;
    p.boxY = 0;
    p.boxW = box;
    p.boxH = box;
    p.strokeWidth = width;
    p.snapUnit = snap;
    // The painter keeps a pointer to the caller's vector, so the vector must outlive it. Reusing a
    // painter keeps adding to the same list.
    p.recorder = &out;
    return p;
}

// Half the cross product of two sides. The absolute value makes the winding irrelevant, and
// widening to double before subtracting limits rounding.
double triangleArea(const IconPrim& t) {
    return std::fabs((double(t.x1) - t.x0) * (double(t.y2) - t.y0) - (double(t.y1) - t.y0) * (double(t.x2) - t.x0)) /
           2;
}

}  // namespace

TEST(IconPainter, MapsGridIntoTheBoxAndScalesOnlyRadii) {
    std::vector<IconPrim> out;
    IconPainter p = recordingPainter(out);
    p.boxX = 100;
    p.boxY = 50;
    // A box of 48 by 24 gives a scale of 2 across and 1 down, so a mix-up of the axes changes the
    // results. The grid corner (24, 24) lands on (148, 74).
    p.boxW = 48;
    p.boxH = 24;
    p.strokeWidth = 3;
    p.line(0, 0, 24, 24);
    p.disc(12, 12, 2);
    p.fillEllipse(12, 12, 6, 3, 46);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_FLOAT_EQ(out[0].x0, 100);
    EXPECT_FLOAT_EQ(out[0].y0, 50);
    EXPECT_FLOAT_EQ(out[0].x1, 148);
    EXPECT_FLOAT_EQ(out[0].y1, 74);
    EXPECT_FLOAT_EQ(out[0].width, 3);  // the stroke is never scaled
    EXPECT_EQ(out[1].kind, 'D');
    // Radius 2 becomes 2 × 48 / 24 = 4. Taking the height instead would leave it at 2.
    EXPECT_FLOAT_EQ(out[1].radius, 4);  // by the box width
    EXPECT_EQ(out[2].kind, 'E');
    // For an ellipse the second point holds the two radii, not a position.
    EXPECT_FLOAT_EQ(out[2].x1, 12);  // x radius by the width
    EXPECT_FLOAT_EQ(out[2].y1, 3);   // y radius by the height
    EXPECT_EQ(out[2].alpha, 46);
    // The pen is 3 wide here, so this shows that a fill does not take over the pen's width.
    EXPECT_FLOAT_EQ(out[2].width, 1.5f);
}

// Snapping puts coordinates on output pixel centres (odd stroke) or edges
// (even stroke), relative to the box origin, and lengthens snapped
// axis-parallel strokes by half the width at both ends.
TEST(IconPainter, PixelSnapping) {
    // Each grid unit is 64 / 24 of a box unit, so grid 12 maps to 32, 3 to 8 and 21 to 56. A snap
    // of 4 means that one output pixel covers 4 units.
    struct Case {
        const char* what;
        float boxX, width, snap;
        float gx0, gy0, gx1, gy1;
        float x0, y0, x1, y1;
    };
    // A width of 5.8 is 1.45 output pixels, which rounds to 1, so 32 moves to the pixel centre 34
    // and the ends 8 and 56 to 10 and 58. A width of 8.7 is about 2.2, which rounds to 2, so 32
    // stays on its edge.
    const Case cases[] = {
        {"odd: vertical to a pixel centre, lengthened", 0, 5.8f, 4, 12, 3, 12, 21, 34, 10 - 2.9f, 34, 58 + 2.9f},
        {"even: vertical on a pixel edge, lengthened", 0, 8.7f, 4, 12, 3, 12, 21, 32, 8 - 4.35f, 32, 56 + 4.35f},
        {"relative to the box origin", 10, 5.8f, 4, 12, 3, 12, 21, 44, 10 - 2.9f, 44, 58 + 2.9f},
        {"horizontal, odd", 0, 5.8f, 4, 3, 12.2f, 21, 12.2f, 10 - 2.9f, 34, 58 + 2.9f, 34},
        {"even rounds to the nearest edge", 0, 8.7f, 4, 12.4f, 3, 12.4f, 21, 32, 8 - 4.35f, 32, 56 + 4.35f},
        {"a diagonal is snapped but not lengthened", 0, 5.8f, 4, 6, 18, 18, 6, 18, 50, 50, 18},
        {"no snapping: nothing moves or grows", 0, 5.8f, 0, 12, 3, 12, 21, 32, 8, 32, 56},
        {"a width of 1.5 output pixels rounds to 2, even", 0, 6, 4, 12.3f, 3, 12.3f, 21, 32, 8 - 3, 32, 56 + 3},
    };
    for (const Case& c : cases) {
        std::vector<IconPrim> out;
        IconPainter p = recordingPainter(out, 64, c.width, c.snap);
        // With the origin at 10 the line maps to 42, and snapping within the box gives 10 + 34 =
        // 44. Snapping in absolute coordinates would have left it at 42, itself a pixel centre.
        p.boxX = c.boxX;
        p.line(c.gx0, c.gy0, c.gx1, c.gy1);
        ASSERT_EQ(out.size(), 1u) << c.what;
        EXPECT_NEAR(out[0].x0, c.x0, 1e-4) << c.what;
        EXPECT_NEAR(out[0].y0, c.y0, 1e-4) << c.what;
        EXPECT_NEAR(out[0].x1, c.x1, 1e-4) << c.what;
        EXPECT_NEAR(out[0].y1, c.y1, 1e-4) << c.what;
    }
}

TEST(IconPainter, SnappingCoversDiscsAndFillsButNotArcsOrRadii) {
    std::vector<IconPrim> out;
    // A stroke of 5.8 with a snap of 4 counts as odd, so the snapped points go to pixel centres.
    IconPainter p = recordingPainter(out, 64, 5.8f, 4);
    p.disc(12, 12, 2);
    p.fillEllipse(12, 12, 3, 3, 60);
    p.fillPolygon({{12, 3}, {21, 3}, {21, 12}}, 50);
    // One segment from 0 to 90 degrees runs from grid (15, 12) to (12, 15), so angles grow towards
    // positive y. Its start maps to (40, 32), where snapping would have given (42, 34).
    p.arc(12, 12, 3, 3, 0, 90, 1);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_FLOAT_EQ(out[0].x0, 34);
    EXPECT_FLOAT_EQ(out[0].y0, 34);
    // The radius stays at 5.33, because only the disc's centre is moved.
    EXPECT_NEAR(out[0].radius, 2 * 64 / 24.0, 1e-5);
    EXPECT_FLOAT_EQ(out[1].x0, 34);
    EXPECT_NEAR(out[1].x1, 8, 1e-5);
    EXPECT_FLOAT_EQ(out[2].x0, 34);
    EXPECT_FLOAT_EQ(out[2].y0, 10);
    EXPECT_FLOAT_EQ(out[2].x1, 58);
    // The arc's points stay where the mapping puts them.
    EXPECT_NEAR(out[3].x0, 15 * 64 / 24.0, 1e-4);
    EXPECT_NEAR(out[3].y0, 32, 1e-4);
    EXPECT_NEAR(out[3].x1, 32, 1e-4);
    EXPECT_NEAR(out[3].y1, 15 * 64 / 24.0, 1e-4);
}

TEST(IconPainter, PolylinesCarryJoinDiscs) {
    struct Case {
        std::vector<gfx::Vec2> pts;
        bool closed;
        std::size_t lines, discs;
    };
    // Every point gets a disc, the open ends included, so three points give three discs whether
    // closed or not. Only closing adds a line.
    const Case cases[] = {
        {{{4, 4}, {20, 4}, {20, 20}}, true, 3, 3},
        {{{4, 4}, {20, 4}, {20, 20}}, false, 2, 3},
        {{{4, 4}, {20, 20}}, true, 1, 2},  // two points never close
        {{{4, 4}}, true, 0, 1},
        {{}, true, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<IconPrim> out;
        recordingPainter(out).polyline(c.pts, c.closed);
        ASSERT_EQ(out.size(), c.lines + c.discs);
        for (std::size_t i = 0; i < out.size(); ++i) {
            // All lines come before all discs, so the index alone tells which kind to expect.
            EXPECT_EQ(out[i].kind, i < c.lines ? 'L' : 'D');
            if (i >= c.lines) {
                // Half the stroke width of 1.5, so a disc fills the notch at a corner without
                // bulging past the stroke.
                EXPECT_FLOAT_EQ(out[i].radius, 0.75f);
            }
        }
    }
}

TEST(IconPainter, ArrowsAndDashes) {
    std::vector<IconPrim> out;
    IconPainter p = recordingPainter(out);
    // The shaft comes first, then two head strokes from the tip. With head size 2 they go back 2
    // and sideways 1.4, ending at (10, 13.4) and (10, 10.6).
    p.arrow(2, 12, 12, 12, 2);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_FLOAT_EQ(out[1].x0, 12);
    EXPECT_FLOAT_EQ(out[1].x1, 10);
    EXPECT_FLOAT_EQ(out[1].y1, 13.4f);
    EXPECT_FLOAT_EQ(out[2].x1, 10);
    EXPECT_FLOAT_EQ(out[2].y1, 10.6f);

    out.clear();
    // With no length there is no direction to lay the head along, so the head is left out.
    p.arrow(5, 5, 5, 5, 2);  // a tip on its start: only the empty shaft
    ASSERT_EQ(out.size(), 1u);

    out.clear();
    // Four dashes over 8 units start every 2 units and are 1.1 long, leaving gaps of 0.9. The last
    // one ends at 7.1, short of the line's end.
    p.dashedLine(0, 2, 8, 2, 4);
    ASSERT_EQ(out.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(out[i].x0, 2 * i, 1e-5);
        EXPECT_NEAR(out[i].x1, 2 * i + 1.1, 1e-5);
    }
}

TEST(IconPainter, CircleIsTwentyFourClosedSegments) {
    std::vector<IconPrim> out;
    recordingPainter(out).circle(12, 12, 6);
    ASSERT_EQ(out.size(), 24u);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The index wraps round, so the last segment is checked against the first and an open
        // circle would fail.
        const IconPrim& next = out[(i + 1) % out.size()];
        EXPECT_NEAR(out[i].x1, next.x0, 1e-4);
        EXPECT_NEAR(out[i].y1, next.y0, 1e-4);
        EXPECT_NEAR(std::hypot(out[i].x0 - 12, out[i].y0 - 12), 6, 1e-4);
    }
}

// The regions tile the two circles: their areas match the lens and the
// crescents (less the little that the 14-step polygons cut off).
TEST(IconPainter, VennRegionsCoverTheirAreas) {
    // The area shared by two circles of radius 6 whose centres are 6 apart: 75.40 - 31.18, about
    // 44.22. Each crescent is the rest of a circle, 113.10 - 44.22 = 68.88.
    const double r = 6, lens = 2 * r * r * std::acos(0.5) - 3 * std::sqrt(4 * r * r - 36);
    const double crescent = std::numbers::pi * r * r - lens;
    // Region 0 is the lens and 1 and 2 are the crescents. Those two have equal areas, so this test
    // cannot tell one side from the other.
    const double expected[3] = {lens, crescent, crescent};
    for (int region = 0; region < 3; ++region) {
        std::vector<IconPrim> out;
        recordingPainter(out).vennRegion(region, 70);
        ASSERT_EQ(out.size(), 28u);
        double area = 0;
        for (const IconPrim& t : out) {
            EXPECT_EQ(t.kind, 'T');
            EXPECT_EQ(t.alpha, 70);
            // Summing the triangles catches gaps and overlaps alike, since either would move the
            // total away from the exact area.
            area += triangleArea(t);
        }
        EXPECT_NEAR(area, expected[region], expected[region] * 0.02) << "region " << region;
    }
    std::vector<IconPrim> out;
    // A region number past the last one must record nothing.
    recordingPainter(out).vennRegion(3, 70);
    EXPECT_TRUE(out.empty());
}

TEST(IconPainter, FaintPenForLeftOutCircles) {
    IconPainter p;
    p.color = {10, 20, 30, 200};
    p.strokeWidth = 2;
    IconPainter f = p.faint();
    // The alpha of 200 is replaced by 90, not multiplied by it, while the colour is kept. The
    // width becomes 0.8 × 2 = 1.6.
    EXPECT_EQ(f.color, (gfx::Color{10, 20, 30, 90}));
    EXPECT_FLOAT_EQ(f.strokeWidth, 1.6f);
}

TEST(IconPrimitives, IdsOutsideTheSetRecordNothing) {
    for (int id : {0, 150, -1, 1000}) {
        // The vector starts with three entries to show that a refused id also clears what was
        // there.
        std::vector<IconPrim> out(3);
        EXPECT_FALSE(iconPrimitives(id, out)) << id;
        EXPECT_TRUE(out.empty()) << id;
    }
}

// Drawing (no recorder) goes through the graphics layer's thick lines, discs,
// triangles and ellipses with exactly what the recorder would have kept.
TEST(IconPainter, DrawingMatchesRecording) {
    const gfx::Color ink{20, 40, 60, 255};
    for (int id = 1; id <= kIconCount; ++id) {
        // The scales are 2 across and 1.5 down and the origin is off zero, so swapped axes or a
        // lost offset would show.
        const gfx::Rect box{5, 7, 48, 36};
        std::vector<IconPrim> recorded;
        paintIcon(id, box, ink, 2.5f, 0, &recorded);

        gfx::Recorder& rec = gfx::useRecordingBackend(200, 200);
        paintIcon(id, box, ink, 2.5f, 0, nullptr);
        std::vector<gfx::RecordedCall> calls;
        // Only the outermost calls are compared, because calls nested inside them have no
        // counterpart among the primitives. They are copied because the recording is reset before
        // the comparison.
        for (const gfx::RecordedCall& c : rec.calls)
            if (c.depth == 0) calls.push_back(c);
        gfx::resetRecording();

        // Stopping here on a mismatch keeps the shared index of the loop within both lists.
        ASSERT_EQ(calls.size(), recorded.size()) << "icon " << id;
        for (std::size_t i = 0; i < calls.size(); ++i) {
            const IconPrim& r = recorded[i];
            const std::vector<double>& a = calls[i].args;
            SCOPED_TRACE(testing::Message() << "icon " << id << " primitive " << i);
            switch (r.kind) {
            case 'L':
                ASSERT_EQ(calls[i].name, "drawThickLine");
                EXPECT_EQ(a, (std::vector<double>{r.x0, r.y0, r.x1, r.y1, r.width, 20, 40, 60, double(r.alpha)}));
                break;
            case 'D':
                ASSERT_EQ(calls[i].name, "fillDisc");
                // Only the first seven arguments come from the primitive, so the rest of the call
                // is not compared.
                EXPECT_EQ(std::vector<double>(a.begin(), a.begin() + 7),
                          (std::vector<double>{r.x0, r.y0, r.radius, 20, 40, 60, double(r.alpha)}));
                break;
            case 'T':
                ASSERT_EQ(calls[i].name, "fillTriangle");
                EXPECT_EQ(a, (std::vector<double>{r.x0, r.y0, r.x1, r.y1, r.x2, r.y2, 20, 40, 60, double(r.alpha)}));
                break;
            case 'E':
                // Only the centre loses its fraction, so grid y 11 maps to 7 + 16.5 = 23.5 and is
                // drawn at 23. The radii are passed on unrounded.
                ASSERT_EQ(calls[i].name, "fillEllipse");
                // Drawn about a whole-pixel centre.
                EXPECT_EQ(a, (std::vector<double>{std::trunc(r.x0), std::trunc(r.y0), r.x1, r.y1, 20, 40, 60,
                                                  double(r.alpha)}));
                break;
            default:
                // A new kind of primitive needs its own case above, or this test stops here.
                FAIL() << "unknown kind " << r.kind;
            }
        }
    }
}
