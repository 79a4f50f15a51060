// The icon button through the recording back end: background and icon
// colours per state, clicks, tooltips and the icon's size and place.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "gfx/recorder.h"
#include "ui/icon_atlas.h"
#include "ui/icon_button.h"
#include "ui/theme.h"
#include "workspace/shell_services.h"

namespace {

// Checks the icon button by setting up one frame of input, calling the button and reading the
// result from three places: its return value, the shared frame input and the recorded drawing
// calls. The frame helper replaces the whole input, so clicks taken and tooltips from an earlier
// frame never carry over. Recorded calls do pile up across frames, so a test that reads colours or
// positions clears the recorder first.
const gfx::Rect kBox{100, 40, 32, 28};

// Reads four consecutive arguments as red, green, blue and alpha. The colour starts at 6 in a
// rounded fill and at 12 in a texture draw.
gfx::Color colorAt(const std::vector<double>& args, std::size_t first) {
    return {std::uint8_t(args[first]), std::uint8_t(args[first + 1]), std::uint8_t(args[first + 2]),
            std::uint8_t(args[first + 3])};
}

class IconButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        forgetIconAtlases();
        rec = &gfx::useRecordingBackend();
        setUiScale(1);
        setCyanotypeMode(false, false);
        setAccentColor({226, 88, 14});
        buildTheme(false);
        // With a 22-pixel atlas present the default icon is one texture draw, which iconColor can
        // read. Without it the icon would be drawn as vector strokes. The recorder and the scale
        // must be in place first.
        buildIconAtlas(22);
        frameInput() = FrameInput{};
    }
    void TearDown() override {
        forgetIconAtlases();
        frameInput() = FrameInput{};
        gfx::resetRecording();
        setUiScale(1);
    }
    // A new frame with the mouse over the box or away from it.
    static FrameInput& frame(bool over, bool press = false, bool down = false) {
        FrameInput& in = frameInput();
        in = FrameInput{};
        // Over means the point (105, 45), inside the box, and away means the window's corner.
        in.mouseX = over ? kBox.x + 5 : 0;
        in.mouseY = over ? kBox.y + 5 : 0;
        in.leftPressed = press;
        // A press also counts as held, as in the first frame of a real click. Passing down alone
        // stands for a button held since an earlier frame.
        in.leftDown = press || down;
        return in;
    }
    // The background drawn by the last button, if any.
    std::optional<gfx::Color> background() const {
        // No fill at all is a valid answer, since an idle button draws no background. The last
        // fill wins, so stale calls must be cleared beforehand.
        auto fills = rec->find("fillRoundedRect");
        if (fills.empty()) return std::nullopt;
        return colorAt(fills.back().args, 6);
    }
    gfx::Color iconColor() const {
        auto t = rec->find("drawTexture");
        // An ASSERT cannot be used in a function that returns a value, so the count is only
        // expected here and the empty case is handled below.
        EXPECT_EQ(t.size(), 1u);
        return t.empty() ? gfx::Color{} : colorAt(t.back().args, 12);
    }

    gfx::Recorder* rec = nullptr;
};

}  // namespace

TEST_F(IconButtonTest, BackgroundAndIconColourFollowTheState) {
    const Theme& t = theme();
    // The rows fix which state wins. Active keeps its tint even when hovered, held or disabled,
    // disabled removes the hover fill, and dimmed fades only the icon while the hover fill
    // remains.
    struct Case {
        const char* what;
        bool active, enabled, dimmed, over, down;
        std::optional<gfx::Color> background;
        gfx::Color icon;
    } cases[] = {
        {"idle", false, true, false, false, false, std::nullopt, t.text},
        {"hovered", false, true, false, true, false, t.hover, t.text},
        {"held", false, true, false, true, true, t.active, t.text},
        {"active", true, true, false, false, false, t.accentTint, t.accent},
        {"active hovered", true, true, false, true, true, t.accentTint, t.accent},
        {"active disabled", true, false, false, true, false, t.accentTint, t.textFaint},
        {"disabled hovered", false, false, false, true, true, std::nullopt, t.textFaint},
        {"dimmed", false, true, true, true, false, t.hover, t.textFaint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rec->clearCalls();
        frame(c.over, false, c.down);
        // No row has a fresh press, so the button must report no click even where the mouse is
        // held over it.
        EXPECT_FALSE(iconButton(kBox, 25, c.active, "Caja", c.enabled, false, c.dimmed));
        // This must stop the test on a mismatch, because the optional is dereferenced below.
        ASSERT_EQ(background().has_value(), c.background.has_value());
        if (c.background) {
            EXPECT_EQ(*background(), *c.background);
            auto fill = rec->find("fillRoundedRect").back().args;
            EXPECT_EQ((std::vector<double>(fill.begin(), fill.begin() + 4)), (std::vector<double>{100, 40, 32, 28}));
            // The recorded roundness is twice the radius over the shorter side: 2 × 6 / 28, about
            // 0.43.
            EXPECT_NEAR(fill[4], 12.0 / 28, 1e-6);  // corner radius 6 of the shorter side
            EXPECT_EQ(fill[5], 6);
        }
        EXPECT_EQ(iconColor(), c.icon);
    }
}

TEST_F(IconButtonTest, ClicksOnlyWhenHoveredEnabledAndPressedThisFrame) {
    frame(true, true);
    EXPECT_TRUE(iconButton(kBox, 41, false));
    EXPECT_TRUE(frameInput().clickTaken);
    // The press is taken: a second button under the mouse gets nothing.
    EXPECT_FALSE(iconButton(kBox, 41, false));

    frame(true, false, true);  // held from an earlier frame
    EXPECT_FALSE(iconButton(kBox, 41, false));
    // A press outside the box must stay untaken, so that whatever is under the mouse can still use
    // it.
    frame(false, true);
    EXPECT_FALSE(iconButton(kBox, 41, false));
    EXPECT_FALSE(frameInput().clickTaken);
    frame(true, true);
    EXPECT_FALSE(iconButton(kBox, 41, true, "Eliminar", false));  // active but disabled
    EXPECT_FALSE(frameInput().clickTaken);

    // Under an open popup (another input layer) it neither hovers nor clicks.
    rec->clearCalls();
    // The mouse is over the box with a fresh press, so the differing layers alone must block the
    // button. The reference is to the shared input, so the two changes below reach it.
    FrameInput& in = frame(true, true);
    in.layer = 0;
    in.reactLayer = 1;
    EXPECT_FALSE(iconButton(kBox, 41, false, "Eliminar"));
    EXPECT_FALSE(background().has_value());
    EXPECT_TRUE(frameInput().tooltip.empty());
}

TEST_F(IconButtonTest, TooltipWhileHoveredEvenWhenDisabled) {
    frame(true);
    iconButton(kBox, 34, false, "Mover", false, true);
    const FrameInput& in = frameInput();
    EXPECT_EQ(in.tooltip, "Mover");
    // The tooltip is anchored to the button's box, not to the mouse at (105, 45).
    EXPECT_EQ((std::vector<float>{in.tooltipX, in.tooltipY, in.tooltipWidth, in.tooltipHeight}),
              (std::vector<float>{100, 40, 32, 28}));
    EXPECT_TRUE(in.tooltipBelow);

    frame(true);
    iconButton(kBox, 34, false, "Mover", true, false);
    EXPECT_FALSE(frameInput().tooltipBelow);

    frame(false);
    iconButton(kBox, 34, false, "Mover");
    EXPECT_TRUE(frameInput().tooltip.empty());
    frame(true);
    // Hovering without a text must leave the tooltip empty.
    iconButton(kBox, 34, false);
    EXPECT_TRUE(frameInput().tooltip.empty());
}

TEST_F(IconButtonTest, IconIsCentredAtItsSize) {
    // A size of 0 asks for the default, which grows with the UI scale. The box itself is not
    // scaled, so at 1.5 the 33-pixel icon is wider than its 32-pixel box and its offset turns
    // negative.
    struct Case {
        float scale, size;
        int side;  // atlas cell drawn
        float x, y;
    } cases[] = {
        // Default 22 at scale 1: (100 + 5, 40 + 3).
        {1, 0, 22, 105, 43},
        // Default at 1.5 is 33: 100 - 0.5 and 40 - 2.5, rounded half up.
        {1.5f, 0, 33, 100, 38},
        // An explicit 18 at scale 1: 107, 45.
        {1, 18, 18, 107, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " size " << c.size);
        setUiScale(c.scale);
        // Each row needs an atlas of exactly its icon size, or no texture draw would be recorded.
        // For 22 this adds nothing, as SetUp has built it already.
        buildIconAtlas(c.side);
        rec->clearCalls();
        frame(false);
        iconButton(kBox, 60, false, {}, true, false, false, c.size);
        auto t = rec->find("drawTexture");
        ASSERT_EQ(t.size(), 1u);
        EXPECT_EQ((std::vector<double>(t[0].args.begin() + 5, t[0].args.begin() + 9)),
                  (std::vector<double>{c.x, c.y, double(c.side), double(c.side)}));
    }
}
