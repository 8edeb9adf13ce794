#include "controls/TxHeldTexts.h"

#include <bit>
#include <cstring>
#include <new>

namespace velko {

namespace {

std::uint64_t Mixed(std::uint64_t h) {
    h ^= h >> 31;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return h;
}

std::uint8_t TagOf(std::uint64_t hash) {
    return static_cast<std::uint8_t>(0x80 | (hash >> 57)); // never 0, the mark of a free slot
}

std::uint64_t Word(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

const TVariant kNothing;

} // namespace

THeldTexts::THeldTexts(std::size_t limit)
    : limit_(limit), mask_(std::bit_ceil(2 * (limit ? limit : 1)) - 1) {}

THeldTexts::Key THeldTexts::KeyOf(std::string_view text) {
    Key k;
    std::uint64_t h;
    if (text.size() <= kInline) {
        k.bytes[1] = static_cast<char>(text.size());
        if (!text.empty()) std::memcpy(k.bytes + 2, text.data(), text.size());
        h = Mixed(Word(k.bytes) * 0xBF58476D1CE4E5B9ull + Word(k.bytes + 8));
    } else {
        k.bytes[1] = static_cast<char>(kLong);
        h = 0xCBF29CE484222325ull; // FNV-1a
        for (unsigned char c : text)
            h = (h ^ c) * 0x100000001B3ull;
        h = Mixed(h + text.size());
    }
    k.bytes[0] = static_cast<char>(TagOf(h));
    k.hash = h;
    return k;
}

const THeldTexts::Entry* THeldTexts::LongEntry(const Slot& s) const {
    return &entries_[static_cast<std::uint32_t>(s.lo >> 16)];
}

const TVariant* THeldTexts::Find(const Key& key, std::string_view text) const {
    if (!slots_) return nullptr;
    const std::uint64_t lo = Word(key.bytes), hi = Word(key.bytes + 8);
    // The tag and the long mark, as a slot kept out of line starts.
    const std::uint64_t longStart = (lo & 0xFF) | std::uint64_t{kLong} << 8;
    const bool isShort = key.Short();
    for (std::size_t i = key.hash & mask_;; i = (i + 1) & mask_) {
        const Slot& s = slots_[i];
        if (isShort && s.lo == lo && s.hi == hi) return &kNothing;
        if ((s.lo & 0xFFFF) == longStart) {
            const Entry* e = LongEntry(s);
            if (e->text == text) return &e->value;
        }
        if (s.lo == 0) return nullptr; // a free slot ends the probe (no text has tag 0)
    }
}

void THeldTexts::Add(const Key& key, std::string_view text, TVariant value) {
    if (size_ >= limit_) Clear();
    if (!slots_) {
        void* p = std::calloc(mask_ + 1, sizeof(Slot));
        if (!p) throw std::bad_alloc();
        slots_.reset(static_cast<Slot*>(p));
    }
    std::size_t i = key.hash & mask_;
    while (slots_[i].lo != 0)
        i = (i + 1) & mask_;
    Slot& s = slots_[i];
    if (key.Short() && value.IsEmpty()) {
        s.lo = Word(key.bytes);
        s.hi = Word(key.bytes + 8);
    } else {
        s.lo = (Word(key.bytes) & 0xFF) | std::uint64_t{kLong} << 8 |
               std::uint64_t{static_cast<std::uint32_t>(entries_.size())} << 16;
        s.hi = 0;
        entries_.push_back({std::string(text), std::move(value)});
    }
    ++size_;
}

void THeldTexts::Clear() {
    if (slots_ && size_)
        std::memset(static_cast<void*>(slots_.get()), 0, (mask_ + 1) * sizeof(Slot));
    entries_.clear();
    size_ = 0;
}

} // namespace velko
