#include "files/file_numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

void appendNumber(std::string& out, double value, int decimals) {
    if (!std::isfinite(value)) {
        out += '0';
        return;
    }
    decimals = std::clamp(decimals, 0, 17);
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    char* end = res.ptr;
    if (decimals > 0) {
        // Fixed notation with decimals always has a point: cut the zeros
        // after it, then the point itself when no decimal remains.
        while (end > buf && end[-1] == '0') --end;
        if (end > buf && end[-1] == '.') --end;
    }
    if (end - buf == 2 && buf[0] == '-' && buf[1] == '0') {
        out += '0';
        return;
    }
    out.append(buf, static_cast<size_t>(end - buf));
}
