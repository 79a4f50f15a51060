/*
 * Passes finished update checks to the notice and starts due ones.
 */
#include "app/start/update_frame.h"

#include "app/dialogs/update_notice.h"
#include "app/settings/preferences_file.h"
#include "app/settings/version.h"
#include "update/update_check.h"
#include "update/update_settings.h"

void takeUpdateOutcome() {
    updapp::UpdateResult result;
    if (updapp::pollUpdateResult(result)) showUpdateResult(result);
}

bool startUpdateCheckIfDue(std::int64_t now) {
    if (!maybeCheckUpdates(fendroVersion(), now)) return false;
    // Reached only when a check started, so other calls write no file.
    saveConfig();
    return true;
}
