// The library runs inside the coil's element loop: its operations must not touch the heap.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "psychro/TxAirState.h"
#include "psychro/TxPsychro.h"

namespace {
std::atomic<long> gAllocations{0};
}

// The counting allocator pairs malloc with free on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

using namespace velko;

TEST(NoAllocation, StatesWetBulbsAndTexts) {
    TAirStateRec in;
    ASSERT_EQ(SetState(in, 101.325, 35, 24, pmTB), psOk);
    const int modes[] = {0,  1,  2,  3,  4,  5,  7,  8,  9,  10, 11, 12, 13,
                         14, 15, 16, 17, 18, 19, 25, 26, 28, 29, 30, 31, 32};
    const long before = gAllocations.load();
    TAirStateRec r;
    double sum = 0;
    for (int mode : modes) {
        AirState(r, in, mode);
        sum += r.wb;
    }
    SetState(r, 60, 99, 0.4, pmTF);     // above the boiling point
    SetState(r, 101.325, 20, 25, pmTB); // a failure
    sum += WetBulb(101.325, 30, 0.5) + Altitude(95) + AtmPressure(500);
    const TAirStateRec parsed = ParseAirState("25.0/17.0", 101.325, 0.5);
    sum += parsed.wa;
    EXPECT_EQ(gAllocations.load(), before);
    EXPECT_GT(sum, 0);
}
