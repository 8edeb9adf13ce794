// The held-texts table against the node-based map it replaced (emptied when full), on long
// random sequences of look-ups and additions that empty the table many times over.

#include <gtest/gtest.h>

#include "controls/TxHeldTexts.h"

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace velko {
namespace {

// The old table, as the design session used it.
struct MapTable {
    size_t limit;
    std::unordered_map<std::string, TVariant> map;
    const TVariant* Find(const std::string& text) const {
        auto it = map.find(text);
        return it == map.end() ? nullptr : &it->second;
    }
    void Add(const std::string& text, const TVariant& value) {
        if (map.size() >= limit) map.clear();
        map.emplace(text, value);
    }
};

// Texts of every shape a slot tells apart: empty, up to the 14 bytes a slot holds, just over,
// long; zero bytes inside and at the end (so "ab" and "ab\0" differ only by their length).
std::vector<std::string> TextPool(std::mt19937_64& rng, size_t count) {
    static const char alphabet[] = "0123456789./- Fe";
    std::vector<std::string> pool;
    pool.push_back("");
    pool.push_back(std::string("ab"));
    pool.push_back(std::string("ab\0", 3));
    pool.push_back(std::string("ab\0\0", 4));
    pool.push_back(std::string(14, 'x'));
    pool.push_back(std::string(15, 'x'));
    while (pool.size() < count) {
        const size_t shape = rng() % 8;
        const size_t n = shape < 5 ? 1 + rng() % 14 : shape < 7 ? 13 + rng() % 4 : 15 + rng() % 30;
        std::string t;
        for (size_t i = 0; i < n; ++i)
            t += rng() % 40 == 0 ? '\0' : alphabet[rng() % (sizeof alphabet - 1)];
        pool.push_back(t);
    }
    return pool;
}

TVariant RandomValue(std::mt19937_64& rng) {
    switch (rng() % 4) {
    case 0:
        return TVariant(); // what the session notes for a text the row showed
    case 1:
        return TVariant(static_cast<double>(rng() % 1000) / 10);
    case 2:
        return TVariant(std::to_string(rng() % 1000) + "/" + std::to_string(rng() % 100));
    default:
        return TVariant(std::string(20 + rng() % 10, 'v'));
    }
}

void ExpectSame(const TVariant* flat, const TVariant* old, const std::string& text) {
    ASSERT_EQ(flat != nullptr, old != nullptr) << '"' << text << '"';
    if (flat) {
        EXPECT_EQ(flat->kind(), old->kind()) << '"' << text << '"';
        EXPECT_TRUE(*flat == *old) << '"' << text << '"';
    }
}

// The session's two uses: a row value looked up and kept when missing (any value), and a
// text noted as shown (nothing held, the last one new to the table is what the row shows).
TEST(HeldTexts, HoldWhatTheMapEmptiedWhenFullHeld) {
    struct Case {
        size_t limit, pool, steps;
    };
    for (const Case c : {Case{1, 10, 2000}, Case{2, 5, 2000}, Case{7, 40, 20000},
                         Case{64, 300, 50000}, Case{64, 66, 50000}, Case{1000, 4000, 60000},
                         Case{1u << 16, 200000, 200000}}) {
        SCOPED_TRACE("limit " + std::to_string(c.limit));
        std::mt19937_64 rng(c.limit * 7919 + c.pool);
        const std::vector<std::string> pool = TextPool(rng, c.pool);
        THeldTexts flat(c.limit);
        MapTable old{c.limit, {}};
        std::string shownFlat, shownOld;
        size_t clears = 0;
        for (size_t step = 0; step < c.steps; ++step) {
            const std::string& text = pool[rng() % pool.size()];
            const bool byKey = rng() % 2 == 0;
            const THeldTexts::Key key = THeldTexts::KeyOf(text);
            if (byKey) flat.Prefetch(key);
            const TVariant* f = byKey ? flat.Find(key, text) : flat.Find(text);
            const TVariant* o = old.Find(text);
            ExpectSame(f, o, text);
            if (!o) {
                const size_t before = old.map.size();
                if (rng() % 2) {
                    const TVariant value = RandomValue(rng);
                    old.Add(text, value);
                    flat.Add(text, value);
                } else {
                    old.Add(text, TVariant());
                    flat.Add(key, text, TVariant());
                    shownOld = text;
                    shownFlat = key.Short() ? std::string(key.Text()) : text;
                }
                if (old.map.size() <= before) ++clears;
                ExpectSame(flat.Find(text), old.Find(text), text);
            }
            ASSERT_EQ(flat.Size(), old.map.size()) << "step " << step;
            ASSERT_EQ(shownFlat, shownOld);
            if (step % std::max<size_t>(997, c.pool) == 0)
                for (const std::string& t : pool)
                    ExpectSame(flat.Find(t), old.Find(t), t);
            if (HasFatalFailure()) return;
        }
        EXPECT_GE(clears, 2u); // the sequence crossed the clear, more than once
        for (const std::string& t : pool)
            ExpectSame(flat.Find(t), old.Find(t), t);
    }
}

// Texts that differ in one byte only (or only by a trailing zero byte), with the same tag and
// the same first slot, so that only the comparison of the whole text tells them apart.
TEST(HeldTexts, TwinsInOneProbeChainAreToldApart) {
    constexpr size_t kLimit = 64, kSlots = 128; // a table of 64 texts has 128 slots
    std::mt19937_64 rng(14);
    auto collide = [&](const std::string& a, const std::string& b) {
        const THeldTexts::Key ka = THeldTexts::KeyOf(a), kb = THeldTexts::KeyOf(b);
        return ka.bytes[0] == kb.bytes[0] && ka.hash % kSlots == kb.hash % kSlots;
    };
    // at < kInline: a and b differ in byte `at`; at == kInline: b is a and a zero byte.
    for (size_t at = 0; at <= THeldTexts::kInline; ++at) {
        std::string a, b;
        for (size_t tries = 0;; ++tries) {
            ASSERT_LT(tries, 10'000'000u);
            const size_t low = at < THeldTexts::kInline ? at + 1 : 1;
            const size_t high = at < THeldTexts::kInline ? THeldTexts::kInline : 13;
            a.assign(low + rng() % (high - low + 1), ' ');
            for (char& ch : a)
                ch = static_cast<char>('0' + rng() % 10);
            b = a;
            if (at < THeldTexts::kInline)
                b[at] = static_cast<char>('0' + (b[at] - '0' + 1 + rng() % 9) % 10);
            else
                b.push_back('\0');
            if (collide(a, b)) break;
        }
        SCOPED_TRACE('"' + a + "\" and \"" + b + '"');
        THeldTexts flat(kLimit);
        flat.Add(a, TVariant());
        EXPECT_EQ(flat.Find(b), nullptr);
        flat.Add(b, TVariant(2.0));
        ASSERT_NE(flat.Find(a), nullptr);
        EXPECT_TRUE(flat.Find(a)->IsEmpty());
        ASSERT_NE(flat.Find(b), nullptr);
        EXPECT_EQ(flat.Find(b)->AsFloat(), 2.0);
    }
}

TEST(HeldTexts, KeysOfShortTextsGiveTheirTextBack) {
    for (const std::string& t : {std::string(), std::string("26.7/17.5"), std::string("a\0b", 3),
                                std::string(14, '9')}) {
        const THeldTexts::Key k = THeldTexts::KeyOf(t);
        ASSERT_TRUE(k.Short());
        EXPECT_EQ(k.Text(), t);
    }
    EXPECT_FALSE(THeldTexts::KeyOf(std::string(15, '9')).Short());
}

} // namespace
} // namespace velko
