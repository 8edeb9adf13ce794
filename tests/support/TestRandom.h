#pragma once
// A small, fast and repeatable source of 64-bit patterns for the tests that compare a fast path
// with the code it replaces on many random inputs. The same seed gives the same sequence on every
// machine, so a failure can be replayed.

#include <cstdint>

namespace velko::test {

class XorShift64 {
public:
    explicit XorShift64(std::uint64_t seed) : state_(seed) {}
    std::uint64_t operator()() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }

private:
    std::uint64_t state_;
};

} // namespace velko::test
