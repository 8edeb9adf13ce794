#pragma once
// The core's exceptions. Calculation faults travel as exceptions to the command that started
// them; readers of settings and data files never throw for bad values (they return defaults).

#include <cmath>
#include <stdexcept>
#include <string>

namespace velko {

// Base of every exception the core raises on purpose.
class EVelkoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A floating-point fault: division by zero, logarithm or root of an invalid argument, overflow,
// or any result that is not finite. Thrown instead of letting NaN or infinity reach results.
class EMathError : public EVelkoError {
public:
    using EVelkoError::EVelkoError;
};

// A call of an operation a class leaves abstract.
class EAbstractError : public EVelkoError {
public:
    EAbstractError() : EVelkoError("Abstract Error") {}
    using EVelkoError::EVelkoError;
};

// A text that should have been a number, or a format string that does not fit its arguments.
class EConvertError : public EVelkoError {
public:
    using EVelkoError::EVelkoError;
};

// An index outside a list ("List index out of bounds (%d)").
class EListError : public EVelkoError {
public:
    using EVelkoError::EVelkoError;
};

// Value stream faults: reading past the end of the data, or a value of an unexpected kind.
class EReadError : public EVelkoError {
public:
    using EVelkoError::EVelkoError;
};

// Files that cannot be written ("Unable to write to %s") or read.
class EFileError : public EVelkoError {
public:
    using EVelkoError::EVelkoError;
};

// Domain-checked arithmetic: each throws EMathError where the hardware would raise a
// floating-point exception, and each checks that its result is finite.
namespace fp {

inline double Check(double value, const char* what = "Floating point overflow") {
    if (!std::isfinite(value))
        throw EMathError(what);
    return value;
}

inline double Div(double a, double b) {
    if (b == 0.0)
        throw EMathError(a == 0.0 ? "Invalid floating point operation"
                                  : "Floating point division by zero");
    return Check(a / b);
}

inline double Ln(double x) {
    if (!(x > 0.0))
        throw EMathError("Invalid floating point operation");
    return Check(std::log(x));
}

inline double Log10(double x) {
    if (!(x > 0.0))
        throw EMathError("Invalid floating point operation");
    return Check(std::log10(x));
}

inline double Sqrt(double x) {
    if (!(x >= 0.0))
        throw EMathError("Invalid floating point operation");
    return std::sqrt(x);
}

inline double Exp(double x) { return Check(std::exp(x)); }

// x^y for the real cases: a negative base needs an integral exponent.
inline double Power(double x, double y) {
    if (x == 0.0 && y < 0.0)
        throw EMathError("Floating point division by zero");
    if (x < 0.0 && std::trunc(y) != y)
        throw EMathError("Invalid floating point operation");
    return Check(std::pow(x, y));
}

} // namespace fp
} // namespace velko
