#include "ui/font_prepare.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "gfx/window.h"
#include "ui/font_face.h"
#include "ui/icon_raster.h"
#include "ui/ui_fonts.h"

namespace {

// A font, or (iconStroke above 0) an icon atlas.
struct Job {
    bool semibold = false;
    int pixelSize = 0;
    float iconStroke = 0;
    // Waits for the first frame (releaseDeferredPreparation).
    bool afterFirstFrame = false;
    bool done = false;
    bool taken = false;
    PreparedFont font;
    gfx::Image atlas;
};

// The worker and its results. The jobs list is fixed before the worker
// starts; `done` and `font` of a job are written by the worker under the
// mutex and read by the main thread under it, and so is `released`.
struct Preparation {
    std::mutex mutex;
    std::condition_variable ready;
    std::vector<Job> jobs;
    bool released = false;
    // Set by finishFontPreparation: what waits for the first frame is not
    // made any more.
    bool stopping = false;
    std::thread worker;
};

Preparation& preparation() {
    static Preparation p;
    return p;
}

void runJobs(Preparation& p) {
    FreeTypeInstance freetype;
    const std::size_t count = p.jobs.size();
    for (std::size_t i = 0; i < count; ++i) {
        bool semibold = false;
        int pixelSize = 0;
        float iconStroke = 0;
        bool deferred = false;
        {
            std::unique_lock lock(p.mutex);
            // On a single processor the worker would take its time from the
            // window and the first frame: what they do not need waits.
            if (p.jobs[i].afterFirstFrame) {
                p.ready.wait(lock, [&p] { return p.released; });
                if (p.stopping) return;
            }
            deferred = p.jobs[i].afterFirstFrame;
            semibold = p.jobs[i].semibold;
            pixelSize = p.jobs[i].pixelSize;
            iconStroke = p.jobs[i].iconStroke;
        }
        if (iconStroke > 0) {
            gfx::Image atlas = rasterIconAtlas(pixelSize, iconStroke);
            {
                std::lock_guard lock(p.mutex);
                p.jobs[i].atlas = std::move(atlas);
                p.jobs[i].done = true;
            }
            p.ready.notify_all();
            continue;
        }
        std::size_t size = 0;
        const unsigned char* bytes = semibold ? embeddedSemiboldFont(size) : embeddedRegularFont(size);
        PreparedFont font = prepareUiFont(freetype.get(), bytes, size, pixelSize);
        {
            std::lock_guard lock(p.mutex);
            p.jobs[i].font = std::move(font);
            p.jobs[i].done = true;
        }
        p.ready.notify_all();
        // An idle frame loop wakes once to take the large fonts, which are
        // the last jobs.
        if (deferred && i + 1 == count) gfx::wakeUp();
    }
}

// Lets the worker go on to the jobs that wait for the first frame. Called
// with the mutex held.
void releaseLocked(Preparation& p) {
    if (p.released) return;
    p.released = true;
    p.ready.notify_all();
}

}  // namespace

int uiFontPixels(int base, float scale) { return int(float(base) * scale + 0.5f); }

PreparedFont packUiGlyphs(const std::vector<GlyphBitmap>& glyphs, int pixelSize, bool systemRasterised) {
    PreparedFont out;
    if (glyphs.empty() || pixelSize < 1) return out;
    const int margin = systemRasterised ? 2 : pixelSize < 40 ? 4 : pixelSize / 8;
    std::vector<gfx::GlyphImage> images;
    images.reserve(glyphs.size());
    for (const GlyphBitmap& g : glyphs) {
        gfx::GlyphImage img;
        img.codepoint = g.codepoint;
        img.offsetX = g.offsetX;
        img.offsetY = g.offsetY;
        img.advance = g.advance;
        img.image = gfx::makeImage(std::max(g.width, 1), std::max(g.height, 1), gfx::kBlack, gfx::PixelFormat::Grey);
        const std::size_t n = std::size_t(std::max(g.width, 0)) * std::size_t(std::max(g.height, 0));
        if (!g.coverage.empty() && g.coverage.size() == n && img.image.data.size() == n)
            std::copy(g.coverage.begin(), g.coverage.end(), img.image.data.begin());
        images.push_back(std::move(img));
    }
    out.atlas = gfx::packGlyphAtlas(images, margin, out.glyphs);
    if (out.atlas.empty() || out.glyphs.empty()) return PreparedFont{};
    out.ok = true;
    out.pixelSize = pixelSize;
    out.margin = margin;
    return out;
}

PreparedFont prepareUiFont(FT_LibraryRec_* library, const unsigned char* bytes, std::size_t size, int pixelSize) {
    const auto& cps = uiCodepoints();
    std::vector<GlyphBitmap> glyphs;
    if (!rasterizeGlyphsFt(library, bytes, size, pixelSize, cps.data(), int(cps.size()), glyphs) ||
        glyphs.size() != cps.size())
        return {};
    return packUiGlyphs(glyphs, pixelSize, false);
}

void startFontPreparation(float scale) {
    finishFontPreparation();
    Preparation& p = preparation();
    const int normal = uiFontPixels(14, scale), small = uiFontPixels(12, scale);
    p.jobs.clear();
    p.released = false;
    p.stopping = false;
    auto addFont = [&p](bool semibold, int pixelSize, bool afterFirstFrame = false) {
        Job& job = p.jobs.emplace_back();
        job.semibold = semibold;
        job.pixelSize = pixelSize;
        job.afterFirstFrame = afterFirstFrame;
    };
    addFont(false, normal);
    addFont(true, normal);
    addFont(false, small);
    // The icon atlases of the first frame, between the small and the large
    // fonts, in the order the start asks for them.
    for (int base : kFirstFrameIconSizes) {
        Job& job = p.jobs.emplace_back();
        job.pixelSize = uiFontPixels(base, scale);
        job.iconStroke = iconSheetStroke(scale);
    }
    // The large fonts only after the first frame.
    addFont(false, 72, true);
    addFont(true, 72, true);
    // The code point list is built here, before the worker reads it.
    (void)uiCodepoints();
    try {
        p.worker = std::thread([&p] { runJobs(p); });
    } catch (const std::system_error&) {
        // No thread: every font is made on the main thread as it asks.
        p.jobs.clear();
    }
}

PreparedFont takePreparedFont(bool semibold, int pixelSize) {
    Preparation& p = preparation();
    std::unique_lock lock(p.mutex);
    for (Job& job : p.jobs) {
        if (job.iconStroke > 0 || job.semibold != semibold || job.pixelSize != pixelSize || job.taken) continue;
        // Asked for before the first frame: the worker must not wait for it.
        if (job.afterFirstFrame) releaseLocked(p);
        p.ready.wait(lock, [&job] { return job.done; });
        job.taken = true;
        return std::move(job.font);
    }
    return {};
}

PreparedState preparedFontState(bool semibold, int pixelSize) {
    Preparation& p = preparation();
    std::lock_guard lock(p.mutex);
    for (const Job& job : p.jobs) {
        if (job.iconStroke > 0 || job.semibold != semibold || job.pixelSize != pixelSize || job.taken) continue;
        return job.done ? PreparedState::Ready : PreparedState::Working;
    }
    return PreparedState::None;
}

void releaseDeferredPreparation() {
    Preparation& p = preparation();
    std::lock_guard lock(p.mutex);
    releaseLocked(p);
}

gfx::Image takePreparedIconAtlas(int pixelSize, float sheetStroke) {
    Preparation& p = preparation();
    std::unique_lock lock(p.mutex);
    for (Job& job : p.jobs) {
        if (!(job.iconStroke > 0) || job.iconStroke != sheetStroke || job.pixelSize != pixelSize || job.taken) continue;
        p.ready.wait(lock, [&job] { return job.done; });
        job.taken = true;
        return std::move(job.atlas);
    }
    return {};
}

float iconSheetStroke(float scale) { return float(kIconOversample) * iconStrokeAt(scale); }

void finishFontPreparation() {
    Preparation& p = preparation();
    {
        std::lock_guard lock(p.mutex);
        p.stopping = true;
        releaseLocked(p);
    }
    if (p.worker.joinable()) p.worker.join();
    std::lock_guard lock(p.mutex);
    p.jobs.clear();
}
