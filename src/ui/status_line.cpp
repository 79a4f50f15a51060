/*
 * Keeps one current status text; setting an empty one clears it unlogged.
 */
#include "ui/status_line.h"

#include "platform/log.h"

namespace {

std::string gStatus;

}  // namespace

void setStatus(const std::string& text) {
    gStatus = text;
    if (!text.empty()) appendLog(text);
}

const std::string& statusText() { return gStatus; }
