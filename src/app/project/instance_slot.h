#pragma once

// Instance slots and the recovery file names. Several instances of the
// program may run at once; each takes one of nine slots by holding the
// slot's lock file for as long as it runs, and writes its recovery files
// under the slot's name only. Main thread only.

#include <functional>
#include <string>

// This instance's slot, 1..9; 1 until pickInstanceSlot runs.
int instanceSlot();
// True when this instance holds its slot's lock. Without it the instance
// must neither write, offer nor delete recovery files: they may be another
// instance's.
bool instanceSlotLocked();

// The folder of the recovery and lock files, with a trailing "/": the
// user's state folder of userFileDir (the program folder when it is
// writable). Tests point it at a folder of their own.
std::string recoveryFolder();
void setRecoveryFolder(const std::string& folder);

// Folder + "Fendro.recuperado" for slot 1, folder + "Fendro.recuperado-N"
// for slots 2 to 9.
std::string recoveryBase();
// recoveryBase + ".svg" for the sheets, + ".obj" for the model.
std::string recoveryFile(bool isSheets);

// The outcome of the slot search.
struct SlotChoice {
    int slot = 1;
    bool locked = false;  // the slot's lock is held by this instance
};

// The search, with the file checks and the lock taken as functions (tests
// feed their own): hasWork(i) is true when slot i has a recovery file,
// tryLock(i) answers as lockFile does (1 ours, 0 held by another, -1 error).
// The first free slot is chosen unless a later free slot holds recovery
// files (an instance that ended without a clean quit): that one is chosen
// so that its work is offered. A lock error ends the search early. With no
// slot locked the result is slot 1, not locked.
SlotChoice chooseInstanceSlot(const std::function<bool(int)>& hasWork, const std::function<int(int)>& tryLock);

// Chooses this instance's slot and takes its lock with the real files. When
// no slot can be locked the status line says once "Hay demasiadas ventanas
// de Fendro abiertas: esta no guarda copias de recuperación." and the
// autosave stays off for the whole run.
void pickInstanceSlot();

// Tests: back to slot 1, not locked.
void resetInstanceSlotForTests(int slot, bool locked);
