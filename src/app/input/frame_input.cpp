/*
 * Keeps one record, built on the first call, and hands out references into it, so what one caller
 * writes the next reads.
 */
#include "app/input/frame_input.h"

FrameShared& frameShared() {
    static FrameShared shared;
    return shared;
}

const std::vector<QueuedKey>& keyQueue() { return frameShared().keyQueue; }
const ButtonCounts& buttonPresses() { return frameShared().presses; }
const ButtonCounts& buttonReleases() { return frameShared().releases; }
FontRequest& fontRequest() { return frameShared().fontRequest; }
int& cursorRequest() { return frameShared().cursorRequest; }
