#pragma once
// The property library as it was before its speed work, for tests that compare the library with
// it bit for bit. FStatus receives the status the library keeps.

#include "psychro/TxAirState.h"
#include "psychro/TxPsychro.h"

namespace velko::was {

int SetState(int& FStatus, TAirStateRec& rec, double pa, double v1, double v2, int mode);
int AirState(int& FStatus, TAirStateRec& rec, const TAirStateRec& in, int mode);
double WetBulb(int& FStatus, double pa, double v1, double v2, int mode);

} // namespace velko::was
