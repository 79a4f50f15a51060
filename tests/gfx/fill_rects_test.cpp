// Many rectangles in one call: what reaches the GPU is exactly what fillRect
// called once per rectangle sends, vertex for vertex, and the drawing state
// left behind is the same.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/recorder.h"

using namespace gfx;

namespace {

const Color kRed{255, 0, 0, 255};

// One vertex sent to the GPU with the primitive and texture it was drawn
// with.
struct SentVertex {
    double prim, texture;
    Vertex v;
};

bool sameVertex(const SentVertex& a, const SentVertex& b) {
    return a.prim == b.prim && a.texture == b.texture && a.v.x == b.v.x && a.v.y == b.v.y && a.v.z == b.v.z &&
           a.v.u == b.v.u && a.v.v == b.v.v && a.v.r == b.v.r && a.v.g == b.v.g && a.v.b == b.v.b &&
           a.v.a == b.v.a;
}

// Every vertex the drawing sends, in order, after a texture is set up (when
// asked), and then a triangle given vertex by vertex in the colour in force,
// which shows the state the drawing left.
std::vector<SentVertex> sent(const std::function<void()>& draw, bool textured) {
    Recorder& rec = useRecordingBackend(400, 300);
    Texture tex;
    if (textured) {
        Image img;
        img.width = img.height = 2;
        img.data.assign(16, 200);
        tex = createTexture(img);
        setTexture(tex);
        texCoord(0.25f, 0.75f);
    }
    color(Color{1, 2, 3, 4});
    draw();
    begin(Primitive::Triangles);
    vertex2(1, 1);
    vertex2(5, 1);
    vertex2(1, 5);
    end();
    flush();
    std::vector<SentVertex> out;
    for (const RecordedCall& c : rec.find("gpu.draw"))
        for (const Vertex& v : c.vertices) out.push_back({c.args[0], c.args[2], v});
    resetRecording();
    return out;
}

// A long list of small overlapping squares in two colours, as the point
// grips draw them, some cut to nothing or given in fractions of a pixel.
std::vector<ColoredRect> gripLike(int count) {
    std::vector<ColoredRect> rects;
    for (int i = 0; i < count; ++i) {
        const float x = float(i % 97) * 3.25f, y = float(i / 97 % 89) * 2.5f;
        rects.push_back({{x, y, 7, 7}, Color{30, 120, 220, 255}});
        rects.push_back({{x + 1.3f, y + 1.3f, 4.4f, 4.4f}, kWhite});
        if (i % 50 == 0) rects.push_back({{x, y, 0, 5}, kRed});
        if (i % 70 == 0) rects.push_back({{x, y, 5, -2}, kRed});
    }
    return rects;
}

}  // namespace

TEST(FillRects, SendsWhatFillRectSendsOneByOne) {
    struct Case {
        std::string name;
        std::vector<ColoredRect> rects;
        bool textured;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, false},
        {"only empty ones", {{{1, 1, 0, 3}, kRed}, {{1, 1, 3, -1}, kWhite}}, false},
        {"overlapping in three colours",
         {{{10, 10, 20, 20}, kRed}, {{15, 12, 5.5f, 30}, kWhite}, {{-4, 290, 30, 30}, Color{9, 8, 7, 6}}},
         true},
        // 72,000 vertices or so: beyond what the batch holds before it is sent.
        {"grip squares past the batch's limit", gripLike(6000), false},
        {"grip squares with a texture in force", gripLike(300), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<SentVertex> plain = sent(
            [&] {
                for (const ColoredRect& k : c.rects) fillRect(k.rect, k.color);
            },
            c.textured);
        const std::vector<SentVertex> batched = sent([&] { fillRects(c.rects); }, c.textured);
        ASSERT_EQ(plain.size(), batched.size());
        size_t differing = 0;
        for (size_t i = 0; i < plain.size(); ++i) differing += sameVertex(plain[i], batched[i]) ? 0 : 1;
        EXPECT_EQ(differing, 0u);
    }
}

TEST(FillRects, IsRecordedAsOneCallWithEveryRectangle) {
    Recorder& rec = useRecordingBackend(200, 100);
    fillRects(std::vector<ColoredRect>{{{1, 2, 3, 4}, kRed}, {{5, 6, 0, 8}, kWhite}});
    EXPECT_EQ(rec.names(0), (std::vector<std::string>{"fillRects"}));
    EXPECT_EQ(rec.find("fillRects").at(0).args,
              (std::vector<double>{1, 2, 3, 4, 255, 0, 0, 255, 5, 6, 0, 8, 255, 255, 255, 255}));
    resetRecording();
}
