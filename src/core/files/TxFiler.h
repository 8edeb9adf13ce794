#pragma once
// The tagged value stream of the binary files (coil, fluid and legacy design streams): each value
// is a one-byte tag followed by its data, little-endian.
//
//   2/3/4/19 integer of 1/2/4/8 bytes, signed   5  80-bit extended float (10 bytes)
//   6  text, 1-byte length + bytes             8/9 boolean false/true
//   12 text, 4-byte length + bytes             17 date, IEEE double, days since 30 Dec 1899
//   18 text, 4-byte count of UTF-16 units      20 text, 4-byte length + UTF-8 bytes
//   21 IEEE double
//
// Texts are UTF-8 in the program. Tags 6 and 12 carry 8-bit text, which is Windows-1252 on disk;
// the writer only uses them for pure ASCII and writes every other text as UTF-8 under tag 20.
// Raw blocks (fixed-size records) are copied byte for byte without a tag.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velko {

enum class TValueTag : std::uint8_t {
    Null = 0,
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,
    ShortText = 6,
    False = 8,
    True = 9,
    LongText = 12,
    Date = 17,
    WideText = 18,
    Int64 = 19,
    Utf8Text = 20,
    Double = 21,
};

// The 10 bytes of an x87 extended float: 64-bit significand (explicit integer bit), then sign and
// 15-bit exponent biased by 16383, little-endian.
struct TExtended80 {
    std::uint8_t Bytes[10] = {};
};

// Exact conversion of every double (zeros, subnormals normalised, infinities, NaN payloads).
TExtended80 DoubleToExtended(double value);
// Rounds to nearest-even. Values beyond the double range give +-infinity, tiny values a correctly
// rounded subnormal or zero; infinities and NaN are kept. Never throws.
double ExtendedToDouble(const TExtended80& value);

class TValueWriter {
public:
    // Writes into a buffer of its own (Data()).
    TValueWriter();
    // Appends to target, which must outlive the writer.
    explicit TValueWriter(std::string& target);

    const std::string& Data() const { return *out_; }
    std::size_t Size() const { return out_->size(); }

    // Smallest of tags 2, 3, 4 that holds the value (tag 19 beyond 32 bits).
    void WriteInteger(std::int64_t value);
    // Always tag 5.
    void WriteFloat(double value);
    void WriteDouble(double value); // tag 21
    void WriteDate(double value);   // tag 17
    // Tag 6 for ASCII up to 255 bytes, 12 for longer ASCII, 20 for anything else.
    void WriteString(std::string_view utf8);
    void WriteBoolean(bool value);
    void WriteTag(TValueTag tag);
    // Untagged bytes.
    void WriteRaw(const void* data, std::size_t size);
    void WriteRaw(std::string_view bytes) { WriteRaw(bytes.data(), bytes.size()); }

private:
    std::string own_;
    std::string* out_;
};

// Reads values from a byte span it does not own. Reading past the end throws EReadError
// ("Stream read error") and never touches memory outside the span; a tag that does not fit the
// value asked for throws EReadError ("Invalid property value") and leaves the position at the tag.
class TValueReader {
public:
    explicit TValueReader(std::span<const std::uint8_t> data);
    explicit TValueReader(std::string_view data);
    // The reader does not own its bytes: a temporary would leave it dangling.
    explicit TValueReader(std::string&&) = delete;

    std::size_t Position() const { return pos_; }
    std::size_t Size() const { return data_.size(); }
    std::size_t Remaining() const { return data_.size() - pos_; }
    bool AtEnd() const { return pos_ >= data_.size(); }
    // Moves to an absolute position; beyond the end throws EReadError.
    void Seek(std::size_t position);
    // The next tag without consuming it; throws EReadError at the end.
    TValueTag NextValue() const;

    // Tags 2, 3, 4.
    std::int32_t ReadInteger();
    // Tags 2, 3, 4, 19.
    std::int64_t ReadInt64();
    // Tags 5, 21 or an integer tag. A value that is not finite or does not fit a double throws
    // EMathError, so a damaged file never lets infinities or NaN into the model.
    double ReadFloat();
    // Tag 17 or an integer tag (whole days).
    double ReadDate();
    // Tags 6, 12 (Windows-1252), 18 (UTF-16), 20 (UTF-8); the result is UTF-8.
    std::string ReadString();
    // Consumes one tag: 9 is true, any other tag false.
    bool ReadBoolean();
    // Untagged bytes.
    void ReadRaw(void* data, std::size_t size);
    std::string ReadRaw(std::size_t size);
    // The length-prefixed short text (Windows-1252) at the position without consuming it, taken
    // from at most the next 256 bytes; a length beyond the data is clipped. Never throws.
    std::string PeekShortText() const;
    // Skips one tagged value of any kind this stream knows.
    void SkipValue();

private:
    void Need(std::size_t n) const;
    std::uint8_t Byte();
    std::uint64_t Unsigned(std::size_t bytes);
    [[noreturn]] void InvalidValue(std::size_t tagPos);
    // The IEEE double after the tag at start (tags 17 and 21); a value that is not finite is
    // refused with the position left at the tag.
    double TaggedDouble(std::size_t start);

    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
};

} // namespace velko
