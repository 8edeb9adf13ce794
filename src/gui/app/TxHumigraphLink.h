#pragma once
// The hand-over of a chart file to the psychrometric chart program. A running chart program
// owns the session-bus name "Orvantis.Humigraph" and takes the file through the method
// OpenFile(s fileName) of the interface "Orvantis.Humigraph" on the object "/Orvantis/Humigraph";
// a reply without error means it took the file. Without a running one the program is started
// with the file name as its only argument (an argument list, never a shell command line).

#include "app/TxAppServices.h"

namespace velko::gui {

inline constexpr const char* kHumigraphService = "Orvantis.Humigraph";
inline constexpr const char* kHumigraphPath = "/Orvantis/Humigraph";
inline constexpr const char* kHumigraphInterface = "Orvantis.Humigraph";
inline constexpr const char* kHumigraphMethod = "OpenFile";
// How long a running chart program may take to answer before it counts as absent.
inline constexpr int kHumigraphTimeoutMs = 5000;

// True when a chart program on the session bus took the file.
bool HumigraphHandOver(const std::string& fileName);
// Starts program with the arguments, detached; false when it could not be started.
bool HumigraphStart(const std::string& program, const std::vector<std::string>& arguments);

class QtHumigraphProgram : public IChartProgram {
public:
    bool HandOver(const std::string& programBaseName, const std::string& fileName) override;
    bool Start(const std::string& program, const std::vector<std::string>& arguments) override;
};

} // namespace velko::gui
