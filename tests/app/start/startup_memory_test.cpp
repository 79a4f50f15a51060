// The memory a helper thread faults in at start-up keeps what it holds, and
// the heap's free top it is taken from lies within the heap, on whole pages.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "app/start/startup_memory.h"

namespace {

TEST(StartupMemory, PrefaultKeepsTheContentsAndTheFreeTopIsWholePages) {
    // A block written before it is faulted in reads the same after.
    constexpr size_t kBytes = size_t(3) << 20;
    auto block = std::make_unique<unsigned char[]>(kBytes + 4096);
    const auto start = (reinterpret_cast<std::uintptr_t>(block.get()) + 4095) & ~std::uintptr_t(4095);
    auto* bytes = reinterpret_cast<unsigned char*>(start);
    for (size_t i = 0; i < kBytes; i += 997) bytes[i] = static_cast<unsigned char>(i * 31 + 7);
    prefaultMemory(MemoryStretch{bytes, kBytes});
    for (size_t i = 0; i < kBytes; i += 997) ASSERT_EQ(bytes[i], static_cast<unsigned char>(i * 31 + 7)) << i;
    // An empty stretch is nothing to do.
    prefaultMemory(MemoryStretch{});

    // The free top: empty, or whole 4 KiB pages no longer than asked.
    const MemoryStretch top = heapFreeTop(size_t(1) << 20);
    if (top.bytes == 0) return;  // memory left as the system sets it (sanitizer builds)
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(top.start) % 4096, 0u);
    EXPECT_EQ(top.bytes % 4096, 0u);
    EXPECT_LE(top.bytes, size_t(1) << 20);
    EXPECT_EQ(heapFreeTop(0).bytes, 0u);
}

}  // namespace
