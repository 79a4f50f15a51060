/*
 * Gives this instance a numbered slot and derives its recovery file names from it.
 * pickInstanceSlot probes the real files and locks through chooseInstanceSlot and records the
 * result in one static state, which the name functions read on each call. Until it has run, the
 * names are those of slot 1 and the slot counts as not locked, so it has to come before any use of
 * the recovery files.
 */
#include "app/project/instance_slot.h"

#include "platform/files.h"
#include "platform/lock_file.h"
#include "platform/user_dirs.h"
#include "workspace/shell_services.h"

namespace {

struct SlotState {
    int slot = 1;
    bool locked = false;
    bool folderSet = false;
    std::string folder;
};

SlotState& slotState() {
    static SlotState state;
    return state;
}

// Plain concatenation, so the folder must already end in "/": "/x/" with slot 3 gives
// "/x/Fendro.recuperado-3".
std::string baseFor(const std::string& folder, int slot) {
    std::string base = folder + "Fendro.recuperado";
    if (slot != 1) base += "-" + std::to_string(slot);
    return base;
}

}  // namespace

int instanceSlot() { return slotState().slot; }
bool instanceSlotLocked() { return slotState().locked; }

std::string recoveryFolder() {
    SlotState& s = slotState();
    // Looked up on the first call only, unless setRecoveryFolder has set a folder before.
    if (!s.folderSet) {
        s.folder = userFileDir(UserFileKind::State);
        s.folderSet = true;
    }
    return s.folder;
}

void setRecoveryFolder(const std::string& folder) {
    SlotState& s = slotState();
    // An empty folder stays empty instead of becoming "/", and still counts as set.
    s.folder = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    s.folderSet = true;
}

std::string recoveryBase() { return baseFor(recoveryFolder(), slotState().slot); }

std::string recoveryFile(bool isSheets) { return recoveryBase() + (isSheets ? ".svg" : ".obj"); }

SlotChoice chooseInstanceSlot(const std::function<bool(int)>& hasWork, const std::function<int(int)>& tryLock) {
    // 0 stands for none found yet, as slots start at 1.
    int firstFree = 0;
    for (int i = 1; i <= 9; ++i) {
        const bool work = hasWork(i);
        // Once a free slot is found, only slots with work are worth a look.
        if (!work && firstFree != 0) continue;
        const int lock = tryLock(i);
        // A free slot found before the error is still returned below.
        if (lock < 0) break;
        if (lock == 1) {
            // If slot 1 is held, 2 is free and empty and 3 is free with work, the loop passes 2
            // and returns 3.
            if (work) return {i, true};
            if (firstFree == 0) firstFree = i;
        }
    }
    if (firstFree != 0) return {firstFree, true};
    return {1, false};
}

void pickInstanceSlot() {
    const std::string folder = recoveryFolder();
    SlotChoice choice;
    // With no folder the search is skipped and the default choice, slot 1 not locked, leads to the
    // message below.
    if (!folder.empty()) {
        choice = chooseInstanceSlot(
            [&](int i) {
                const std::string base = baseFor(folder, i);
                return fileExists(base + ".obj") || fileExists(base + ".svg");
            },
            [&](int i) { return lockFile(baseFor(folder, i) + ".lock"); });
    }
    SlotState& s = slotState();
    s.slot = choice.slot;
    s.locked = choice.locked;
    // Without a slot of its own this instance would share another's
    // recovery files: it keeps none, and says so once.
    if (!s.locked) setStatus("Hay demasiadas ventanas de Fendro abiertas: esta no guarda copias de recuperación.");
}

// Changes only the recorded values; no lock file is taken or released and the folder stays as set.
void resetInstanceSlotForTests(int slot, bool locked) {
    slotState().slot = slot;
    slotState().locked = locked;
}
