#include "files/TxFiler.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "files/TxErrors.h"
#include "files/TxFormat.h"

namespace velko {

namespace {

constexpr int kExtendedBias = 16383;
constexpr int kDoubleBias = 1023;
constexpr std::uint64_t kIntegerBit = 1ULL << 63;

void PutLE(std::string& out, std::uint64_t value, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

TExtended80 MakeExtended(bool negative, unsigned exponent, std::uint64_t significand) {
    TExtended80 x;
    for (int i = 0; i < 8; ++i)
        x.Bytes[i] = static_cast<std::uint8_t>(significand >> (8 * i));
    const unsigned top = (negative ? 0x8000u : 0u) | (exponent & 0x7FFFu);
    x.Bytes[8] = static_cast<std::uint8_t>(top & 0xFF);
    x.Bytes[9] = static_cast<std::uint8_t>(top >> 8);
    return x;
}

bool IsAscii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Checks that a stored float may enter the model.
double Finite(double value) {
    if (std::isnan(value)) throw EMathError("Invalid floating point operation");
    if (std::isinf(value)) throw EMathError("Floating point overflow");
    return value;
}

} // namespace

TExtended80 DoubleToExtended(double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const unsigned exponent = static_cast<unsigned>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((1ULL << 52) - 1);

    if (exponent == 0x7FF) // infinity (fraction 0) or NaN with its payload and quiet bit
        return MakeExtended(negative, 0x7FFF, kIntegerBit | (fraction << 11));
    if (exponent == 0) {
        if (fraction == 0) return MakeExtended(negative, 0, 0);
        // Subnormal double: fraction * 2^-1074, normalised so the integer bit is set.
        const int msb = 63 - std::countl_zero(fraction);
        const int unbiased = msb - 1074;
        return MakeExtended(negative, static_cast<unsigned>(unbiased + kExtendedBias),
                            fraction << (63 - msb));
    }
    return MakeExtended(negative, exponent - kDoubleBias + kExtendedBias,
                        kIntegerBit | (fraction << 11));
}

double ExtendedToDouble(const TExtended80& x) {
    std::uint64_t significand = 0;
    for (int i = 7; i >= 0; --i)
        significand = (significand << 8) | x.Bytes[i];
    const unsigned top =
        static_cast<unsigned>(x.Bytes[8]) | (static_cast<unsigned>(x.Bytes[9]) << 8);
    const bool negative = (top & 0x8000u) != 0;
    const int exponent = static_cast<int>(top & 0x7FFFu);
    const std::uint64_t sign = negative ? (1ULL << 63) : 0;

    if (exponent == 0x7FFF) {
        const std::uint64_t fraction = significand & ~kIntegerBit;
        if (fraction == 0) return std::bit_cast<double>(sign | (0x7FFULL << 52));
        std::uint64_t payload = fraction >> 11;
        if (payload == 0)
            payload = 1ULL << 51; // a payload only in the low bits still has to stay a NaN
        return std::bit_cast<double>(sign | (0x7FFULL << 52) | payload);
    }
    if (significand == 0) return std::bit_cast<double>(sign);

    // value = significand * 2^(e - 16383 - 63), with e = 1 for the denormal exponent 0. The
    // integer bit is not trusted: unnormal encodings are read by their value.
    const int lz = std::countl_zero(significand);
    const std::uint64_t m = significand << lz;                         // top bit set
    const int e = (exponent == 0 ? 1 : exponent) - kExtendedBias - lz; // value = m/2^63 * 2^e

    // Number of low bits of m that do not fit the double's significand.
    int shift;
    if (e >= -1022)
        shift = 11;
    else
        shift = 11 + (-1022 - e);
    std::uint64_t kept;
    if (shift >= 65) {
        kept = 0;
    } else if (shift == 64) {
        // Only the rounding decides: m/2^64 is in [0.5, 1), ties go to even (zero).
        kept = m > kIntegerBit ? 1 : 0;
    } else {
        kept = m >> shift;
        const std::uint64_t rest = m & ((1ULL << shift) - 1);
        const std::uint64_t half = 1ULL << (shift - 1);
        if (rest > half || (rest == half && (kept & 1))) ++kept;
    }
    std::uint64_t bits;
    if (e >= -1022) {
        // kept has the leading bit at 52 (or 53 after a carry, which moves into the exponent).
        const std::int64_t field = static_cast<std::int64_t>(e) + kDoubleBias - 1;
        if (field + static_cast<std::int64_t>(kept >> 52) >= 0x7FF)
            return std::bit_cast<double>(sign | (0x7FFULL << 52));
        bits = (static_cast<std::uint64_t>(field) << 52) + kept;
    } else {
        bits = kept; // subnormal; a carry to 2^52 is exactly the smallest normal
    }
    return std::bit_cast<double>(sign | bits);
}

// ---------------------------------------------------------------------------------------------

TValueWriter::TValueWriter() : out_(&own_) {}

TValueWriter::TValueWriter(std::string& target) : out_(&target) {}

void TValueWriter::WriteTag(TValueTag tag) {
    out_->push_back(static_cast<char>(tag));
}

void TValueWriter::WriteInteger(std::int64_t value) {
    if (value >= -128 && value <= 127) {
        WriteTag(TValueTag::Int8);
        PutLE(*out_, static_cast<std::uint64_t>(value), 1);
    } else if (value >= -32768 && value <= 32767) {
        WriteTag(TValueTag::Int16);
        PutLE(*out_, static_cast<std::uint64_t>(value), 2);
    } else if (value >= std::numeric_limits<std::int32_t>::min() &&
               value <= std::numeric_limits<std::int32_t>::max()) {
        WriteTag(TValueTag::Int32);
        PutLE(*out_, static_cast<std::uint64_t>(value), 4);
    } else {
        WriteTag(TValueTag::Int64);
        PutLE(*out_, static_cast<std::uint64_t>(value), 8);
    }
}

void TValueWriter::WriteFloat(double value) {
    WriteTag(TValueTag::Extended);
    const TExtended80 x = DoubleToExtended(value);
    WriteRaw(x.Bytes, sizeof x.Bytes);
}

void TValueWriter::WriteDouble(double value) {
    WriteTag(TValueTag::Double);
    PutLE(*out_, std::bit_cast<std::uint64_t>(value), 8);
}

void TValueWriter::WriteDate(double value) {
    WriteTag(TValueTag::Date);
    PutLE(*out_, std::bit_cast<std::uint64_t>(value), 8);
}

void TValueWriter::WriteString(std::string_view utf8) {
    if (!IsAscii(utf8)) {
        WriteTag(TValueTag::Utf8Text);
        PutLE(*out_, utf8.size(), 4);
    } else if (utf8.size() <= 255) {
        WriteTag(TValueTag::ShortText);
        PutLE(*out_, utf8.size(), 1);
    } else {
        WriteTag(TValueTag::LongText);
        PutLE(*out_, utf8.size(), 4);
    }
    WriteRaw(utf8);
}

void TValueWriter::WriteBoolean(bool value) {
    WriteTag(value ? TValueTag::True : TValueTag::False);
}

void TValueWriter::WriteRaw(const void* data, std::size_t size) {
    if (size > 0) out_->append(static_cast<const char*>(data), size);
}

// ---------------------------------------------------------------------------------------------

TValueReader::TValueReader(std::span<const std::uint8_t> data) : data_(data) {}

TValueReader::TValueReader(std::string_view data)
    : data_(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()) {}

void TValueReader::Need(std::size_t n) const {
    if (n > data_.size() - pos_) throw EReadError("Stream read error");
}

void TValueReader::Seek(std::size_t position) {
    if (position > data_.size()) throw EReadError("Stream read error");
    pos_ = position;
}

TValueTag TValueReader::NextValue() const {
    Need(1);
    return static_cast<TValueTag>(data_[pos_]);
}

std::uint8_t TValueReader::Byte() {
    Need(1);
    return data_[pos_++];
}

std::uint64_t TValueReader::Unsigned(std::size_t bytes) {
    Need(bytes);
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        v |= static_cast<std::uint64_t>(data_[pos_ + i]) << (8 * i);
    pos_ += bytes;
    return v;
}

void TValueReader::InvalidValue(std::size_t tagPos) {
    pos_ = tagPos;
    throw EReadError("Invalid property value");
}

std::int32_t TValueReader::ReadInteger() {
    const std::size_t start = pos_;
    try {
        switch (static_cast<TValueTag>(Byte())) {
        case TValueTag::Int8:
            return static_cast<std::int8_t>(Unsigned(1));
        case TValueTag::Int16:
            return static_cast<std::int16_t>(Unsigned(2));
        case TValueTag::Int32:
            return static_cast<std::int32_t>(Unsigned(4));
        default:
            break;
        }
    } catch (const EReadError&) {
        pos_ = start; // a value is read whole or not at all
        throw;
    }
    InvalidValue(start);
}

std::int64_t TValueReader::ReadInt64() {
    if (NextValue() == TValueTag::Int64) {
        const std::size_t start = pos_;
        ++pos_;
        try {
            return static_cast<std::int64_t>(Unsigned(8));
        } catch (const EReadError&) {
            pos_ = start;
            throw;
        }
    }
    return ReadInteger();
}

double TValueReader::ReadFloat() {
    const std::size_t start = pos_;
    switch (NextValue()) {
    case TValueTag::Extended: {
        Need(11);
        ++pos_;
        TExtended80 x;
        std::memcpy(x.Bytes, data_.data() + pos_, sizeof x.Bytes);
        pos_ += sizeof x.Bytes;
        const double v = ExtendedToDouble(x);
        if (!std::isfinite(v)) pos_ = start;
        return Finite(v);
    }
    case TValueTag::Double:
        return TaggedDouble(start);
    case TValueTag::Int8:
    case TValueTag::Int16:
    case TValueTag::Int32:
    case TValueTag::Int64:
        return static_cast<double>(ReadInt64());
    default:
        InvalidValue(start);
    }
}

double TValueReader::TaggedDouble(std::size_t start) {
    Need(9);
    ++pos_;
    const double v = std::bit_cast<double>(Unsigned(8));
    if (!std::isfinite(v)) pos_ = start;
    return Finite(v);
}

double TValueReader::ReadDate() {
    const std::size_t start = pos_;
    switch (NextValue()) {
    case TValueTag::Date:
        return TaggedDouble(start);
    case TValueTag::Int8:
    case TValueTag::Int16:
    case TValueTag::Int32:
    case TValueTag::Int64:
        return static_cast<double>(ReadInt64());
    default:
        InvalidValue(start);
    }
}

std::string TValueReader::ReadString() {
    const std::size_t start = pos_;
    const TValueTag tag = NextValue();
    std::size_t lengthBytes;
    switch (tag) {
    case TValueTag::ShortText:
        lengthBytes = 1;
        break;
    case TValueTag::LongText:
    case TValueTag::WideText:
    case TValueTag::Utf8Text:
        lengthBytes = 4;
        break;
    default:
        InvalidValue(start);
    }
    try {
        ++pos_;
        std::uint64_t count = Unsigned(lengthBytes);
        if (tag == TValueTag::WideText) {
            if (count > Remaining() / 2) throw EReadError("Stream read error");
            std::string out;
            out.reserve(count);
            for (std::uint64_t i = 0; i < count; ++i) {
                std::uint32_t unit = static_cast<std::uint32_t>(Unsigned(2));
                if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count) {
                    const auto low = static_cast<std::uint32_t>(data_[pos_]) |
                                     (static_cast<std::uint32_t>(data_[pos_ + 1]) << 8);
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        pos_ += 2;
                        ++i;
                        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                    }
                }
                if (unit >= 0xD800 && unit <= 0xDFFF)
                    unit = '?'; // a lone surrogate has no character
                AppendUtf8(out, unit);
            }
            return out;
        }
        if (count > Remaining()) throw EReadError("Stream read error");
        std::string_view bytes(reinterpret_cast<const char*>(data_.data() + pos_), count);
        pos_ += count;
        if (tag == TValueTag::Utf8Text) return std::string(bytes);
        return Win1252ToUtf8(bytes);
    } catch (const EReadError&) {
        pos_ = start;
        throw;
    }
}

bool TValueReader::ReadBoolean() {
    return static_cast<TValueTag>(Byte()) == TValueTag::True;
}

void TValueReader::ReadRaw(void* data, std::size_t size) {
    Need(size);
    if (size > 0) std::memcpy(data, data_.data() + pos_, size);
    pos_ += size;
}

std::string TValueReader::ReadRaw(std::size_t size) {
    Need(size);
    std::string out(reinterpret_cast<const char*>(data_.data() + pos_), size);
    pos_ += size;
    return out;
}

std::string TValueReader::PeekShortText() const {
    if (AtEnd()) return {};
    std::size_t length = data_[pos_];
    length = std::min(length, Remaining() - 1);
    return Win1252ToUtf8(
        std::string_view(reinterpret_cast<const char*>(data_.data() + pos_ + 1), length));
}

void TValueReader::SkipValue() {
    const std::size_t start = pos_;
    switch (NextValue()) {
    case TValueTag::Int8:
    case TValueTag::Int16:
    case TValueTag::Int32:
    case TValueTag::Int64:
        ReadInt64();
        return;
    case TValueTag::Extended:
    case TValueTag::Double:
    case TValueTag::Date: {
        const std::size_t size = NextValue() == TValueTag::Extended ? 10 : 8;
        Need(1 + size);
        pos_ += 1 + size;
        return;
    }
    case TValueTag::ShortText:
    case TValueTag::LongText:
    case TValueTag::WideText:
    case TValueTag::Utf8Text:
        ReadString();
        return;
    case TValueTag::False:
    case TValueTag::True:
    case TValueTag::Null:
        ++pos_;
        return;
    default:
        InvalidValue(start);
    }
}

} // namespace velko
