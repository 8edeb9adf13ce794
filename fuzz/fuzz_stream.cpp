// Reads a random sequence of typed values from arbitrary bytes. The first bytes choose the reads,
// the rest is the stream; only the value stream's own exceptions may leave a read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "files/TxErrors.h"
#include "files/TxFiler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t plan = std::min<std::size_t>(data[0] % 32, size - 1);
    const std::uint8_t* ops = data + 1;
    velko::TValueReader r(std::span<const std::uint8_t>(data + 1 + plan, size - 1 - plan));
    for (std::size_t i = 0; i < plan * 4; ++i) {
        const std::uint8_t op = ops[i % plan];
        try {
            switch ((op + i) % 12) {
            case 0:
                (void)r.ReadInteger();
                break;
            case 1:
                (void)r.ReadInt64();
                break;
            case 2:
                (void)r.ReadFloat();
                break;
            case 3:
                (void)r.ReadDate();
                break;
            case 4:
                (void)r.ReadString();
                break;
            case 5:
                (void)r.ReadBoolean();
                break;
            case 6:
                (void)r.ReadRaw(op % 17);
                break;
            case 7:
                (void)r.PeekShortText();
                break;
            case 8:
                r.SkipValue();
                break;
            case 9:
                (void)r.NextValue();
                break;
            case 10:
                r.Seek(op % (r.Size() + 2));
                break;
            default: {
                velko::TExtended80 x;
                for (int b = 0; b < 10; ++b)
                    x.Bytes[b] = data[(i + b) % size];
                (void)velko::ExtendedToDouble(x);
            }
            }
        } catch (const velko::EReadError&) {
        } catch (const velko::EMathError&) {
        }
        if (r.Position() > r.Size()) __builtin_trap();
    }
    return 0;
}
