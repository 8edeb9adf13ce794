#pragma once
// The value a cell or an edit box hands over: nothing, a yes/no, an integer, a real or a text.
// Conversions follow the rules of the system's own variant type: numbers become text in the
// general number format, text becomes a number only when it reads as one (else EConvertError).

#include <cstdint>
#include <string>
#include <type_traits>

namespace velko {

class TVariant {
public:
    enum class Kind { Empty, Bool, Int, Float, Text };

    TVariant() = default;
    TVariant(bool v) : kind_(Kind::Bool), int_(v ? 1 : 0) {}
    template <class T>
    requires std::is_integral_v<T> &&
        (!std::is_same_v<T, bool>)&&(!std::is_same_v<T, char>)TVariant(T v)
        : kind_(Kind::Int), int_(static_cast<std::int64_t>(v)) {}
    TVariant(double v) : kind_(Kind::Float), float_(v) {}
    TVariant(const char* v) : kind_(Kind::Text), text_(v ? v : "") {}
    TVariant(std::string v) : kind_(Kind::Text), text_(std::move(v)) {}

    Kind kind() const { return kind_; }
    bool IsEmpty() const { return kind_ == Kind::Empty; }
    bool IsText() const { return kind_ == Kind::Text; }
    bool IsNumber() const { return kind_ == Kind::Int || kind_ == Kind::Float; }

    // "" for nothing, "True"/"False", the integer digits, the general number format for reals.
    std::string AsString() const;
    // Nothing reads as 0, yes/no as 1/0; text must read as a number (EConvertError otherwise).
    double AsFloat() const;
    // Reals are rounded half away from zero; text must read as a number.
    std::int64_t AsInt() const;
    // Text "True"/"False" (any case) or a number (non-zero is true).
    bool AsBool() const;

    bool operator==(const TVariant& other) const;

private:
    Kind kind_ = Kind::Empty;
    std::int64_t int_ = 0;
    double float_ = 0.0;
    std::string text_;
};

} // namespace velko
