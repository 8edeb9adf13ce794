#pragma once
// Results of pure calculations kept by the exact bits of their inputs, for inputs that recur (a
// batch's refrigerants and condensing temperatures, say). A key is a few 64-bit words (bit
// patterns of doubles, generations); a hit gives back what the same calculation gave before, so
// keeping a result changes no value. Bounded: Sets pairs of entries, the table allocated on first
// use; a new entry takes the place of the older one of its pair. Value must be trivially
// copyable.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace velko {

template <std::size_t Words, class Value, std::size_t Sets> class TBitsMemo {
    static_assert(Sets > 1 && (Sets & (Sets - 1)) == 0, "a power of two of sets");

public:
    using Key = std::array<std::uint64_t, Words>;

private:
    // (The flag beside the key: a look-up reads the start of an entry only, one cache line
    // where the table is not in the cache.)
    struct Entry {
        Key K;
        bool Valid;
        Value V;
    };
    static_assert(std::is_trivially_copyable_v<Entry> && std::is_trivially_destructible_v<Entry>,
                  "entries live in zeroed memory");

public:
    // The place of one key: what was kept for it, and where a result for it is kept. Valid
    // while the key it was made for lives.
    class TSlot {
    public:
        const Value* Found() const { return FFound; }
        void Keep(const Value& value) {
            FPair[1] = FPair[0];
            FPair[0] = Entry{*FKey, true, value};
        }

    private:
        friend class TBitsMemo;
        const Key* FKey = nullptr;
        Entry* FPair = nullptr;
        const Value* FFound = nullptr;
    };

    TSlot Slot(const Key& key) {
        if (!FEntries) {
            // Zeroed pages from the system, touched only where entries are kept.
            FEntries.reset(static_cast<Entry*>(std::calloc(2 * Sets, sizeof(Entry))));
            if (!FEntries) throw std::bad_alloc();
        }
        TSlot slot;
        slot.FKey = &key;
        slot.FPair = FEntries.get() + 2 * SetOf(key);
        if (slot.FPair[0].Valid && Same(slot.FPair[0].K, key))
            slot.FFound = &slot.FPair[0].V;
        else if (slot.FPair[1].Valid && Same(slot.FPair[1].K, key))
            slot.FFound = &slot.FPair[1].V;
        return slot;
    }

    // Asks the processor to bring a key's place into the cache: for a look-up known to come (a
    // hint only; nothing changes).
    // (Every line a pair spans, at any alignment.)
    void Prefetch(const Key& key) const {
        const Entry* const entries = FEntries.get();
        if (entries == nullptr) return;
        const char* const pair = reinterpret_cast<const char*>(entries + 2 * SetOf(key));
        for (std::size_t at = 0; at < 2 * sizeof(Entry); at += 64)
            Touch(pair + at);
        Touch(pair + 2 * sizeof(Entry) - 1);
    }

private:
    // A prefetch of the line of p. (GCC drops __builtin_prefetch of these addresses as a dead
    // computation, so on x86 the instruction is written out.)
    static void Touch(const char* p) {
#if defined(__x86_64__) || defined(__i386__)
        __asm__ volatile("prefetcht0 %0" : : "m"(*p));
#else
        __builtin_prefetch(p);
#endif
    }

    // Word by word (the array's == is a call to memcmp).
    static bool Same(const Key& a, const Key& b) {
        std::uint64_t differ = 0;
        for (std::size_t i = 0; i < Words; ++i)
            differ |= a[i] ^ b[i];
        return differ == 0;
    }

    static std::size_t SetOf(const Key& key) {
        // (The words' terms written out, not looped over: the compiler left the loop in.)
        std::uint64_t h = [&]<std::size_t... I>(std::index_sequence<I...>) {
            return ((key[I] * (0x9E3779B97F4A7C15u + 2 * I)) ^ ...);
        }
        (std::make_index_sequence<Words>{});
        h ^= h >> 31;
        h *= 0xD6E8FEB86659FD93u;
        return static_cast<std::size_t>(h >> (64 - std::countr_zero(Sets)));
    }

    struct Free {
        void operator()(Entry* p) const { std::free(p); }
    };
    std::unique_ptr<Entry, Free> FEntries;
};

} // namespace velko
