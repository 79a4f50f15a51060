// Any text in the FENDRO_SCALE variable becomes the UI scale: it must never
// crash, and the scale must stay a finite number within 1…3, whatever the
// text (the bytes up to the first zero, as the environment holds them).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/start/startup_scale.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (float monitor : {0.5f, 2.0f}) {
        const float scale = startupScale(monitor, text.c_str());
        if (!std::isfinite(scale) || scale < 1.0f || scale > 3.0f) std::abort();
    }
    return 0;
}
