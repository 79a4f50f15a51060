#include "app/start/update_frame.h"

#include "app/settings/preferences_file.h"
#include "app/settings/version.h"
#include "update/update_settings.h"

namespace {

std::function<void(const updapp::UpdateResult&)>& showHook() {
    static std::function<void(const updapp::UpdateResult&)> show;
    return show;
}

}  // namespace

void setShowUpdateResult(std::function<void(const updapp::UpdateResult&)> show) { showHook() = std::move(show); }

void takeUpdateOutcome() {
    updapp::UpdateResult result;
    if (!updapp::pollUpdateResult(result)) return;
    if (showHook()) showHook()(result);
}

bool startUpdateCheckIfDue(std::int64_t now) {
    if (!maybeCheckUpdates(fendroVersion(), now)) return false;
    saveConfig();
    return true;
}
