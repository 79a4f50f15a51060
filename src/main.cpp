#include "app/start/startup.h"
#include "app/start/startup_memory.h"
#include "app/start/startup_timing.h"

int main() {
    // The start-up clock runs from here to the first frame; memory is set up
    // before anything else allocates much.
    startupClockStart();
    tuneStartupMemory();
    return runFendro();
}
