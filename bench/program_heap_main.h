#pragma once

// The main of a benchmark program whose heap is set up the way the program
// sets it up at its start (tuneStartupMemory), so that memory touched for
// the first time costs what it costs the program. Include it once, in place
// of linking a main of its own.

#include <benchmark/benchmark.h>

#include "app/start/startup_memory.h"

int main(int argc, char** argv) {
    tuneStartupMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
