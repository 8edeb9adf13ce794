#pragma once
// What a row held for the texts entered into it, by the text as typed: a flat open-addressed
// table of bounded size. A text of up to 14 bytes that held nothing lives in its slot itself
// (tag, length and bytes in 16 bytes, compared as two words); a longer text, or one with a held
// value, lives in a side list the slot points at. When the table holds its limit, adding a new
// text first empties it: the same rule, and so the same contents after any sequence, as a
// node-based map emptied when full.

#include "controls/TxVariant.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velko {

class THeldTexts {
public:
    // A text prepared for look-up: its slot image (byte 0 the tag, byte 1 the length or kLong,
    // then the text) and its hash. Cheap to keep in a queue.
    struct Key {
        alignas(8) char bytes[16] = {};
        std::uint64_t hash = 0;
        bool Short() const { return static_cast<std::uint8_t>(bytes[1]) != kLong; }
        // The text of a short key.
        std::string_view Text() const {
            return {bytes + 2, static_cast<std::size_t>(static_cast<std::uint8_t>(bytes[1]))};
        }
    };

    static constexpr std::size_t kDefaultLimit = std::size_t(1) << 16;
    explicit THeldTexts(std::size_t limit = kDefaultLimit);
    THeldTexts(const THeldTexts&) = delete;
    THeldTexts& operator=(const THeldTexts&) = delete;

    static constexpr std::size_t kInline = 14; // bytes of text a slot holds

    // The key of `text` (for a text longer than kInline only its hash: look it up by the text).
    static Key KeyOf(std::string_view text);

    // What the table holds for the text, or null when it holds nothing for it.
    const TVariant* Find(std::string_view text) const { return Find(KeyOf(text), text); }
    // The same by its key (`text` is read only for a long key).
    const TVariant* Find(const Key& key, std::string_view text) const;
    // Adds a text the table does not hold, first emptying the table when it holds `Limit()`.
    void Add(std::string_view text, TVariant value) { Add(KeyOf(text), text, std::move(value)); }
    void Add(const Key& key, std::string_view text, TVariant value);
    // Asks the memory for the key's first slot ahead of a look-up.
    void Prefetch(const Key& key) const {
        if (slots_) __builtin_prefetch(&slots_[key.hash & mask_]);
    }

    std::size_t Size() const { return size_; }
    std::size_t Limit() const { return limit_; }
    void Clear();

    static constexpr std::uint8_t kLong = 0xFF;

private:
    struct Slot {
        std::uint64_t lo, hi;
    };
    struct Entry {
        std::string text;
        TVariant value;
    };
    struct FreeSlots {
        void operator()(Slot* p) const { std::free(p); }
    };
    const Entry* LongEntry(const Slot& s) const;

    std::size_t limit_, mask_;
    std::size_t size_ = 0;
    // Zero until first used (a process that never adds a text never touches its pages).
    std::unique_ptr<Slot[], FreeSlots> slots_;
    std::vector<Entry> entries_; // the texts kept out of their slots
};

} // namespace velko
