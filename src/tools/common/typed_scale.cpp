/*
 * Claims any line holding a colon, even one that fails to parse, so a true result does not mean
 * use was called.
 */
#include "tools/common/typed_scale.h"

#include "sheets/viewport_scales.h"
#include "workspace/shell_services.h"

bool takeTypedScale(const std::string& line, const std::function<void(double)>& use) {
    if (line.find(':') == std::string::npos) return false;
    double factor = 0;
    if (!parseScaleText(line, factor)) {
        setStatus("No entiendo «" + line + "». Escribe la escala como 1:50 o 2:1.");
        return true;
    }
    if (use) use(factor);
    return true;
}
