#pragma once
// Small numerical building blocks of the models: pipe friction (with the iterative smooth-pipe and
// Colebrook solutions) and sign, remainder and rounding helpers. Free functions without state;
// division by zero and logarithms of non-positive numbers throw EMathError.

namespace velko {

// rho * V * D / mu.
double ReynoldsNumber(double rho, double V, double D, double mu);
// V^2 * 0.5 * rho * f / D in Pa/m; 0 when D = 0.
double PipePressureGradient(double rho, double f, double V, double D);

// Darcy friction factor. Regime: -1 no flow / undefined (f0 returned when 0 <= f0 <= 1, else
// 0.02), 0 smooth pipe, 1 Colebrook, 2 fully rough, 3 laminar. Mode true forces Colebrook.
// e is the absolute roughness in m, f0 a starting value (0: none).
double FrictionFactor(bool Mode, double Re, double D, double e, double f0, int& Regime);
// 64 / Re, or 0.02 when that exceeds 1 (also for Re = 0).
double LaminarFriction(double Re);
double SmoothPipeFriction(double Re, double f0);
// 1 / (1.14 - 2 log10 r)^2 with r = e / D.
double FullyRoughFriction(double r);
double ColebrookFriction(double Re, double r, double f0);

// 1 when x >= 0, else -1.
double SignOf(double x);
// Rounds X up to the next multiple of Step unless it lies within Tol (in units of Step) above a
// multiple; negative values are truncated toward zero.
double RoundUpToMultiple(double X, double Step, double Tol);
// Integer part (toward zero) of X - Y * trunc(X / Y).
int IntRemainder(double X, double Y);

} // namespace velko
