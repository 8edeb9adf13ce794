#pragma once
// exp and log of the C library without its errno wrappers. On x86-64 glibc, exp and log are
// thin wrappers: each calls the library's own __exp_finite / __log_finite (the routine the CPU
// was matched with at load time) and hands its result back untouched, only setting errno on
// overflow, underflow or a pole. Nothing here reads errno, so calling the inner routine directly
// gives the same bits for every input and saves the wrapper's instructions on every call. Other
// platforms use std::exp and std::log.

#include <cmath>

#if defined(__GLIBC__) && defined(__x86_64__)
extern "C" double __exp_finite(double);
extern "C" double __log_finite(double);
__asm__(".symver __exp_finite,__exp_finite@GLIBC_2.15");
__asm__(".symver __log_finite,__log_finite@GLIBC_2.15");
#define VELKO_LIBM_DIRECT 1
#endif

namespace velko::libm {

inline double Exp(double x) {
#ifdef VELKO_LIBM_DIRECT
    return __exp_finite(x);
#else
    return std::exp(x);
#endif
}

inline double Log(double x) {
#ifdef VELKO_LIBM_DIRECT
    return __log_finite(x);
#else
    return std::log(x);
#endif
}

} // namespace velko::libm
