#include "psychro/TxAirCombin.h"

#include <cstring>

#include "files/TxErrors.h"

namespace velko {

std::string TCharSet::Text() const {
    std::string s;
    for (int c = 0; c < 256; ++c)
        if (FBits.test(static_cast<std::size_t>(c))) s += static_cast<char>(c);
    return s;
}

void TCombin::Update(std::uint8_t index) {
    const std::string alphabet = AlphabetText();
    if (index >= alphabet.size()) return;
    const char c = alphabet[index];
    const std::size_t at = Letters.find(c);
    if (at != std::string::npos) Letters.erase(at, 1);
    Letters.insert(Letters.begin(), c);
    // The newest letter is tried with every older one (most recent first) before the
    // second-newest gets its turn; the last pair tried stays when none qualifies.
    const std::size_t n = Letters.size();
    for (std::size_t i = 0; i + 1 < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            Pair = TCharSet::Of(Letters[i], Letters[j]);
            if (SelectMode()) return;
        }
}

bool TCombin::SelectMode() {
    throw EAbstractError();
}

int PairMode(char a, char b) {
    static constexpr struct {
        char a, b;
        int mode;
    } kPairs[] = {
        {'t', 'b', 0},  {'t', 'h', 1},  {'t', 'w', 2},  {'t', 'f', 3},  {'t', 'd', 4},
        {'t', 'v', 5},  {'t', 'r', 7},  {'b', 'h', 8},  {'b', 'w', 9},  {'b', 'f', 10},
        {'b', 'd', 11}, {'b', 'v', 12}, {'b', 's', 13}, {'b', 'r', 14}, {'h', 'w', 15},
        {'h', 'f', 16}, {'h', 'd', 17}, {'h', 'v', 18}, {'h', 's', 19}, {'w', 'f', 25},
        {'w', 's', 26}, {'f', 'd', 28}, {'f', 'v', 29}, {'f', 's', 30}, {'d', 's', 31},
        {'v', 's', 32},
    };
    for (const auto& p : kPairs)
        if ((p.a == a && p.b == b) || (p.a == b && p.b == a)) return p.mode;
    return -1;
}

TAirCombin::TAirCombin() {
    std::memcpy(Alphabet, kAirAlphabet, sizeof(Alphabet));
    Letters = "tb";
}

bool TAirCombin::SelectMode() {
    const std::string members = Pair.Text();
    const int mode = members.size() == 2 ? PairMode(members[0], members[1]) : -1;
    if (mode < 0) {
        Mode = 0;
        return false;
    }
    Mode = static_cast<std::uint8_t>(mode);
    return true;
}

} // namespace velko
