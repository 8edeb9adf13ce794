#pragma once
// Which two properties fix an air state after the user has typed one of them. The letters follow
// the record's field order: "ptbhwfdvsrcz" (p pa, t db, b wb, h ha, w wa, f rh, d td, v pv,
// s ps, r ro, c cp, z z).

#include <bitset>
#include <cstdint>
#include <string>

namespace velko {

inline constexpr char kAirAlphabet[] = "ptbhwfdvsrcz";

// A set of characters.
class TCharSet {
public:
    void Clear() { FBits.reset(); }
    void Include(char c) { FBits.set(static_cast<unsigned char>(c)); }
    bool Contains(char c) const { return FBits.test(static_cast<unsigned char>(c)); }
    std::size_t Count() const { return FBits.count(); }
    bool operator==(const TCharSet&) const = default;
    // The members in character order ("ht" for {h, t}).
    std::string Text() const;

    static TCharSet Of(char a, char b) {
        TCharSet s;
        s.Include(a);
        s.Include(b);
        return s;
    }

private:
    std::bitset<256> FBits;
};

// The recency list of entered properties and the pair that currently fixes the state.
class TCombin {
public:
    virtual ~TCombin() = default;

    std::string Letters; // most recently entered first, each letter once
    TCharSet Pair;

    // The property at position index of the alphabet was entered: move its letter to the front
    // and search the newest usable pair. An index outside the alphabet changes nothing.
    virtual void Update(std::uint8_t index);
    // Decides whether Pair fixes a state; abstract here (raises EAbstractError).
    virtual bool SelectMode();

protected:
    virtual std::string AlphabetText() const { return std::string(); }
};

class TAirCombin : public TCombin {
public:
    TAirCombin();

    char Alphabet[12];
    std::uint8_t Mode = 0; // library mode code of Pair; 0 when no pair is valid

    bool SelectMode() override;
    bool HasPair(char a, char b) const { return Pair.Contains(a) && Pair.Contains(b); }

protected:
    std::string AlphabetText() const override { return std::string(Alphabet, sizeof(Alphabet)); }
};

// The mode code of a pair of letters (either order), or -1 when the pair fixes no state.
int PairMode(char a, char b);

} // namespace velko
