#include "controls/TxVariant.h"

#include <cmath>
#include <limits>

#include "files/TxErrors.h"
#include "files/TxFormat.h"

namespace velko {

std::string TVariant::AsString() const {
    switch (kind_) {
    case Kind::Empty:
        return {};
    case Kind::Bool:
        return int_ ? "True" : "False";
    case Kind::Int:
        return IntToStr(int_);
    case Kind::Float:
        return FloatToStr(float_);
    case Kind::Text:
        break;
    }
    return text_;
}

double TVariant::AsFloat() const {
    switch (kind_) {
    case Kind::Empty:
        return 0.0;
    case Kind::Bool:
    case Kind::Int:
        return static_cast<double>(int_);
    case Kind::Float:
        return float_;
    case Kind::Text:
        break;
    }
    return StrToFloat(text_);
}

std::int64_t TVariant::AsInt() const {
    if (kind_ == Kind::Bool || kind_ == Kind::Int) return int_;
    if (kind_ == Kind::Text) {
        std::int64_t v = 0;
        if (TryStrToInt64(text_, v)) return v;
    }
    const double d = std::round(AsFloat());
    // Outside the 64-bit range (or not finite) there is no integer to give.
    if (!(d >= -9.2e18 && d <= 9.2e18)) throw EConvertError("Invalid variant type conversion");
    return static_cast<std::int64_t>(d);
}

bool TVariant::AsBool() const {
    if (kind_ == Kind::Text) {
        if (SameText(text_, "True")) return true;
        if (SameText(text_, "False")) return false;
    }
    return AsFloat() != 0.0;
}

bool TVariant::operator==(const TVariant& other) const {
    if (kind_ != other.kind_) return false;
    switch (kind_) {
    case Kind::Empty:
        return true;
    case Kind::Bool:
    case Kind::Int:
        return int_ == other.int_;
    case Kind::Float:
        return float_ == other.float_;
    case Kind::Text:
        break;
    }
    return text_ == other.text_;
}

} // namespace velko
