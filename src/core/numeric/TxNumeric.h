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
// Bounds of the turbulent friction factor FrictionFactor gives by Colebrook for Re >= 2300 and
// relative roughness r >= 0, without iterating: the low bound is 0.9 of Blasius's smooth-pipe
// factor (below the smooth-pipe law at every such Re, and roughness only raises the factor);
// the high bound is one step of the Colebrook fixed point from it, which overshoots the root
// because the step decreases with f. Widened by 1e-4 for the iteration's own tolerance.
void ColebrookBounds(double Re, double r, double& fLow, double& fHigh);
// The Colebrook step 1 / (2 log10(r / 3.7 + 2.51 / (Re sqrt f)))^2, which falls as f rises.
double ColebrookStep(double Re, double r, double f);

// 1 when x >= 0, else -1.
double SignOf(double x);
// Rounds X up to the next multiple of Step unless it lies within Tol (in units of Step) above a
// multiple; negative values are truncated toward zero.
double RoundUpToMultiple(double X, double Step, double Tol);
// Integer part (toward zero) of X - Y * trunc(X / Y).
int IntRemainder(double X, double Y);

} // namespace velko
