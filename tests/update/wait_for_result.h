#pragma once

// Waits, bounded, for the outcome of the update check under way.

#include <chrono>
#include <thread>

#include "update/update_check.h"

inline bool waitForResult(updapp::UpdateResult& out, double seconds = 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (updapp::pollUpdateResult(out)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}
