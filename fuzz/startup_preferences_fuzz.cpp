// The preferences file as start-up first reads it: any bytes in "Fendro.cfg"
// go through the key lookup and the parsers of the view layout and the
// highlight colour. None may crash; a layout is taken only within its ranges
// and a colour only as three channels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/settings/startup_preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const char* key : {"tema", "manipulador", "vistas", "letras", "resalte", "fuente", "negrita", ""})
        (void)configValue(text, key);

    // The whole text and the value under its key, each as a layout and a colour.
    for (const std::string& value : {text, configValue(text, "vistas"), configValue(text, "resalte")}) {
        ViewLayout layout;
        if (parseViewLayout(value, layout)) {
            if (layout.paneCount < 1 || layout.paneCount > 4 || !(layout.splitX >= 0.15 && layout.splitX <= 0.85) ||
                !(layout.splitY >= 0.15 && layout.splitY <= 0.85))
                std::abort();
            for (int kind : layout.paneKinds)
                if (kind != 0 && kind != 1 && kind != 2 && kind != 5 && kind != 6) std::abort();
        }
        Color3 accent;
        (void)parseAccentValue(value, accent);
    }
    return 0;
}
