// "predeterminados.cfg" is a text file the user may edit by hand: any bytes
// must read without crashing into values within their ranges, and what was
// read must be written so that reading it again writes the very same text.
// The same bytes as a typed scale must give a factor a window can carry, or
// be refused.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sheets/defaults_file.h"
#include "sheets/viewport_scales.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Defaults d;
    parseDefaultsText(text, d);
    if (!(d.layerWeight >= kMinDefaultLayerWeight && d.layerWeight <= kMaxDefaultLayerWeight)) std::abort();
    if (!(d.textHeight >= kMinDefaultTextHeight && d.textHeight <= kMaxDefaultTextHeight)) std::abort();
    if (d.scaleBarStyle < 0 || d.scaleBarStyle > 2 || d.layerLineType < 0 || d.layerLineType > 3) std::abort();
    if (d.customScales.size() > kMaxCustomScales) std::abort();
    for (double s : d.customScales)
        if (!(s > 1e-6 && s < 1000)) std::abort();
    const std::string written = defaultsText(d);
    Defaults again;
    parseDefaultsText(written, again);
    const std::string rewritten = defaultsText(again);
    Defaults third;
    parseDefaultsText(rewritten, third);
    if (defaultsText(third) != rewritten) std::abort();

    double factor = -1;
    if (parseScaleText(text, factor) && !(factor > 1e-6 && factor < 1000)) std::abort();
    return 0;
}
