// Picking and snapping per mouse move on a model of about 1,000,000
// triangles, once as one smooth sphere (few edges, the faces do the work)
// and once as 83,334 boxes (a million edges and 666,672 vertex snaps); then
// on 541,200 single lines one unit long, as a DXF of tiny LINEs makes them
// (lines keep no render record: their edges and snaps are made as the
// passes read them). The render records are built before timing, as the
// views build them on the first frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "gfx/recorder.h"
#include "model/document.h"
#include "model/primitives.h"
#include "view/pick.h"
#include "view/render_cache.h"
#include "view/snap.h"
#include "view/view_camera.h"
#include "workspace/shell_services.h"

namespace {

Object sphere(int meridians, int rows) {
    std::vector<Vec3> profile(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i) {
        const double phi = i * std::numbers::pi / (rows - 1);
        profile[std::size_t(i)] = {100 * std::sin(phi), 0, -100 * std::cos(phi)};
    }
    profile.front() = {0, 0, -100};
    profile.back() = {0, 0, 100};
    Object o;
    o.isMesh = true;
    o.mesh = revolveProfile(profile, false, {0, 0, 0}, {0, 0, 1}, 2 * std::numbers::pi, meridians);
    o.recompute();
    return o;
}

// arg 0: one sphere of a million triangles; arg 1: 289 × 289 boxes.
Document model(long kind) {
    Document doc;
    if (kind == 0) {
        doc.add(sphere(1000, 502));
        return doc;
    }
    if (kind == 2) {
        // 541,200 lines, 600 to a row, one unit right and one up each.
        for (int i = 0; i < 541200; ++i) {
            Object o;
            const double x = (i % 600) * 1.5 - 450, y = (i / 600) * 1.0 - 450;
            o.points = std::vector<Vec3>{{x, y, 0}, {x + 1, y + 1, 0}};
            o.recompute();
            doc.add(std::move(o));
        }
        return doc;
    }
    for (int i = 0; i < 289; ++i)
        for (int j = 0; j < 289; ++j) {
            Object o;
            o.isMesh = true;
            o.mesh = boxMesh(Plane{}, {i * 3.0 - 430, j * 3.0 - 430, 0}, {i * 3.0 - 428, j * 3.0 - 428, 0}, 2);
            o.recompute();
            doc.add(std::move(o));
        }
    return doc;
}

View topView() {
    View v;
    v.kind = ViewTop;
    v.scale = 1;
    v.pane = {0, 0, 1024, 768};
    setupView(v, Box3{});
    return v;
}

struct Warm {
    Document doc;
    View view = topView();
    explicit Warm(long kind) : doc(model(kind)) {
        gfx::useRecordingBackend(1024, 768);
        setUiScale(1);
        for (const auto& o : doc.objects) cachedMesh(o);
    }
    ~Warm() {
        doc = Document{};
        purgeMeshCache();
        gfx::resetRecording();
    }
};

void BM_PickPerMove(benchmark::State& state) {
    Warm w(state.range(0));
    float x = 500;
    for (auto _ : state) {
        x = x > 540 ? 500 : x + 1;
        benchmark::DoNotOptimize(pickObject(w.doc, w.view, {x, 380}, PickKinds::Any));
    }
}
BENCHMARK(BM_PickPerMove)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_SnapPerMove(benchmark::State& state) {
    Warm w(state.range(0));
    SnapContext ctx;
    ctx.doc = &w.doc;
    Vec3 p;
    Plane pl;
    char kind = 0;
    float x = 500;
    for (auto _ : state) {
        x = x > 540 ? 500 : x + 1;
        benchmark::DoNotOptimize(findSnap(ctx, w.view, {x, 380}, p, pl, kind));
    }
}
BENCHMARK(BM_SnapPerMove)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
