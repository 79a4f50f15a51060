#include <gtest/gtest.h>

#include <cmath>

#include "sheets/collinear_overlaps.h"

namespace {

TaggedSegment seg(double x0, double y0, double x1, double y1, int tag, int set = 0) {
    return {{x0, y0}, {x1, y1}, set, tag};
}

double length(const TaggedSegment& s) { return std::hypot(s.p1.x - s.p0.x, s.p1.y - s.p0.y); }

}  // namespace

TEST(CollinearOverlaps, HigherPriorityWins) {
    const double t = 1e-3;
    // A hidden segment exactly on a visible one: nothing of it stays.
    auto out = removeCollinearOverlaps({seg(0, 0, 10, 0, TagHidden), seg(0, 0, 10, 0, TagVisible)}, t);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].tag, TagVisible);

    // Twice as long: its uncovered half stays, running along the folded
    // direction.
    out = removeCollinearOverlaps({seg(20, 0, 0, 0, TagHidden), seg(0, 0, 10, 0, TagVisible)}, t);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].tag, TagHidden);
    EXPECT_NEAR(out[1].p0.x, 10, 1e-12);
    EXPECT_NEAR(out[1].p1.x, 20, 1e-12);

    // A visible segment on a section segment goes, whatever the order.
    for (bool sectionFirst : {true, false}) {
        std::vector<TaggedSegment> in{seg(0, 5, 0, 15, TagVisible), seg(0, 15, 0, 5, TagSection)};
        if (sectionFirst) std::swap(in[0], in[1]);
        out = removeCollinearOverlaps(in, t);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].tag, TagSection);
    }

    // Two visible segments of different sets overlapping by half: the lower
    // set stays whole.
    out = removeCollinearOverlaps({seg(5, 1, 15, 1, TagVisible, 1), seg(0, 1, 10, 1, TagVisible, 0)}, t);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].lineSet, 0);
    EXPECT_NEAR(length(out[0]), 10, 1e-12);
    EXPECT_EQ(out[1].lineSet, 1);
    EXPECT_NEAR(out[1].p0.x, 10, 1e-9);
    EXPECT_NEAR(out[1].p1.x, 15, 1e-9);
}

TEST(CollinearOverlaps, TolerancesAndGrouping) {
    const double t = 0.01;
    // A gap of at most t between covering pieces is not given back; a wider
    // one is.
    auto out = removeCollinearOverlaps(
        {seg(0, 0, 5, 0, TagVisible), seg(5.005, 0, 10, 0, TagVisible), seg(0, 0, 10, 0, TagHidden)}, t);
    EXPECT_EQ(out.size(), 2u);
    out = removeCollinearOverlaps(
        {seg(0, 0, 5, 0, TagVisible), seg(5.5, 0, 10, 0, TagVisible), seg(0, 0, 10, 0, TagHidden)}, t);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_NEAR(out[2].p0.x, 5, 1e-12);
    EXPECT_NEAR(out[2].p1.x, 5.5, 1e-12);
    // A remainder of at most t is dropped.
    out = removeCollinearOverlaps({seg(0, 0, 5, 0, TagVisible), seg(0, 0, 5.008, 0, TagHidden)}, t);
    EXPECT_EQ(out.size(), 1u);

    // Opposite directions fold together; a direction just below π folds to 0.
    out = removeCollinearOverlaps({seg(10, 0, 0, 0, TagVisible), seg(0, 1e-13, 10, 0, TagHidden)}, t);
    EXPECT_EQ(out.size(), 1u);

    // Parallel lines farther apart than t never touch.
    out = removeCollinearOverlaps({seg(0, 0, 10, 0, TagVisible), seg(0, 0.02, 10, 0.02, TagHidden)}, t);
    EXPECT_EQ(out.size(), 2u);
    // Lines within t count as one.
    out = removeCollinearOverlaps({seg(0, 0, 10, 0, TagVisible), seg(0, 0.005, 10, 0.005, TagHidden)}, t);
    EXPECT_EQ(out.size(), 1u);

    // Tiny segments vanish.
    out = removeCollinearOverlaps({seg(0, 0, 0.00001, 0, TagSection)}, t);
    EXPECT_TRUE(out.empty());
}

// Lines that are level but for the last bits of their ends (the pieces a
// view's classification hands over) still meet as one line, whatever lines
// of other heights lean by as little between them. A section edge along
// y = 10 from x = 0 to 3 lies exactly level; a visible line over it from
// x = 12 back to 0 rises 1e-12 at its start, and a line at y = 0 rises
// 1e-13: only x = 3 … 12 of the visible line is left. The same holds for
// lines that lean the other way (their directions lie just short of π).
TEST(CollinearOverlaps, NearlyLevelLinesMeetAcrossOthers) {
    const double t = 1e-6;
    for (const double lean : {1e-12, -1e-12, 1e-10, -1e-10}) {
        const std::vector<TaggedSegment> in{seg(0, 10, 3, 10, TagSection), seg(12, 10 + lean, 0, 10, TagVisible),
                                            seg(0, 0, 5, lean / 10, TagVisible)};
        const std::vector<TaggedSegment> out = removeCollinearOverlaps(in, t);
        ASSERT_EQ(out.size(), 3u) << lean;
        double visibleOnTen = 0;
        for (const TaggedSegment& s : out) {
            if (s.tag != TagVisible || std::fabs(s.p0.y - 10) > 1e-6) continue;
            visibleOnTen += length(s);
            EXPECT_NEAR(std::min(s.p0.x, s.p1.x), 3, 1e-9) << lean;
            EXPECT_NEAR(std::max(s.p0.x, s.p1.x), 12, 1e-9) << lean;
        }
        EXPECT_NEAR(visibleOnTen, 9, 1e-9) << lean;
    }
}
