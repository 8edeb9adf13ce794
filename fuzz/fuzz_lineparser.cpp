// Runs the line tokenizer over arbitrary bytes with a separator set taken from the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/TxIniFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t separatorCount = data[0] % 8;
    const int fieldCount = data[1] % 32;
    std::size_t pos = 2;
    std::string separators;
    for (std::size_t i = 0; i < separatorCount && pos < size; ++i)
        separators += static_cast<char>(data[pos++]);
    const std::string line(reinterpret_cast<const char*>(data + pos), size - pos);

    velko::TLineParser parser;
    parser.SetSeparators(separators);
    std::vector<std::string> fields;
    parser.ReadFields(line, fieldCount, fields);
    if (fields.size() != static_cast<std::size_t>(fieldCount)) std::abort();

    // Every read either moves on or ends the line: no token loop can run forever.
    parser.SetLine(line);
    for (std::size_t reads = 0; parser.GetStatus() != velko::TLineParser::psEndOfLine; ++reads) {
        const std::size_t before = parser.Position();
        (void)(reads % 2 ? parser.ReadFloat() : (parser.ReadToken(), 0.0));
        if (parser.GetStatus() != velko::TLineParser::psEndOfLine && parser.Position() <= before)
            std::abort();
        if (reads > line.size() + 1) std::abort();
    }
    return 0;
}
