/*
 * Judges a size by magnitude, so -5 passes with the default tiny, while 0 and NaN do not.
 */
#include "tools/common/size_check.h"

#include <cmath>
#include <string>

#include "workspace/shell_services.h"

bool sizeGiven(double value, const char* what, double tiny) {
    if (std::isfinite(value) && std::fabs(value) >= tiny) return true;
    setStatus(std::string(what) + " tiene que ser mayor que 0.");
    return false;
}
