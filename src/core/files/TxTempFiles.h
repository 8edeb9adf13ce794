#pragma once
// Temporary files and folders named after the process that makes them
// ("<prefix><pid>-XXXXXX"), so one left behind by a process that was killed is recognised and
// removed by a later run, while those of a process still running are left alone.

#include <string>

namespace velko {

// "<folder>/<prefix><pid>-XXXXXX", a pattern for mkstemp or mkdtemp.
std::string TempPattern(const std::string& folder, const std::string& prefix);

// Removes the entries "<prefix><pid>-*" of folder that belong to this user and whose process no
// longer runs (files and folders alike). Quiet: what cannot be removed stays.
void RemoveStaleTemps(const std::string& folder, const std::string& prefix);

} // namespace velko
