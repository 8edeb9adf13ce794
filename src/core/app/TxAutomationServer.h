#pragma once
// The automation server's life cycle, without any bus: the start switches, the activation file that
// lets the session bus start the program for a client, the objects the clients hold and the rules
// that follow from their number (quit after the last release when the bus started the program; ask
// before the user closes the window while clients still hold objects). The D-Bus binding in the
// desktop program carries messages to and from this object and decides nothing itself.

#include "app/VelkoIntf.h"
#include "files/TxFolders.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velko {

class IUserPrompt;
class TVelkoForm;

// The well-known bus name, the interface and where the objects live on the bus.
inline constexpr const char* kVelkoBusName = "Velko.VelkoCoil";
inline constexpr const char* kVelkoBusInterface = "Velko.IVelkoCoil";
inline constexpr const char* kVelkoFactoryPath = "/Velko/VelkoCoil";
// An object's path is this prefix + its number ("/Velko/VelkoCoil/1").
inline constexpr const char* kVelkoObjectPathPrefix = "/Velko/VelkoCoil/";
// The switch the activation file starts the program with.
inline constexpr const char* kAutomationSwitch = "-automation";

// The question asked when the user closes the program while clients hold objects.
inline constexpr const char* kComServerWarningCaption = "COM Server Warning";
inline constexpr const char* kComServerWarningText =
    "There are still active COM objects in this application.  One or more clients may have "
    "references to these objects, so manually closing this application may cause those client "
    "application(s) to fail.\n\nAre you sure you want to close this application?";

enum class TStartMode {
    Standalone,  // started by the user
    Automation,  // started for a client ("AUTOMATION" or "EMBEDDING")
    RegServer,   // write the activation file and end
    UnregServer, // remove it and end
};

// True for an argument that is one of the four server switches: "-" or "/" followed by REGSERVER,
// UNREGSERVER, AUTOMATION or EMBEDDING, in any case.
bool IsServerSwitch(const std::string& argument);

// The start mode for the program's arguments (without the program name). Automation wins over
// the registry switches, so a client start never ends before it served; between the two registry
// switches REGSERVER wins.
TStartMode ParseStartMode(const std::vector<std::string>& arguments);

// --- the activation file

// $XDG_DATA_HOME/dbus-1/services/Velko.VelkoCoil.service (XDG_DATA_HOME defaults to
// ~/.local/share). Throws EFileError when neither an absolute XDG_DATA_HOME nor HOME is known.
std::string ActivationFileName(const TEnvironment& env);

// The file's text: the bus name and the command line that starts exePath in automation mode.
// The path is quoted for the bus daemon's command-line splitting, so blanks and quotes survive.
// Throws EVelkoError for a path that is not absolute or holds a control character (a line
// break would let the path write further keys into the file).
std::string ActivationFileText(const std::string& exePath);

// Writes the activation file (creating its folders); the file is replaced as a whole, never left
// half written. Throws EFileError "Unable to write to <name>" when it cannot be written.
void RegisterServer(const std::string& exePath, const TEnvironment& env);
// Removes it; a file that is not there is not an error. Throws EFileError when it exists and
// cannot be removed.
void UnregisterServer(const TEnvironment& env);

// --- the objects

// Why Release refused.
enum class TReleaseResult { Released, NoSuchObject, NotOwner };

class TAutomationServer {
public:
    explicit TAutomationServer(TStartMode mode = TStartMode::Standalone) : FStartMode(mode) {}
    TAutomationServer(const TAutomationServer&) = delete;
    TAutomationServer& operator=(const TAutomationServer&) = delete;

    TStartMode StartMode() const { return FStartMode; }

    // The design every object is a view of. Until it is set (the main window does not exist yet)
    // no object can be created.
    void SetDesign(TVelkoForm* design) { FDesign = design; }
    TVelkoForm* Design() const { return FDesign; }

    // Creates an object for a client (its unique bus name) and answers its number (1, 2, ...;
    // never reused). Throws EVelkoError when there is no design yet.
    int CreateObject(const std::string& client);
    // The object with this number when it belongs to client; nullptr otherwise (see Owner).
    TVelkoCoil* Find(int id, const std::string& client);
    // The client holding an object, "" when there is none.
    std::string Owner(int id) const;
    // Frees an object. Only the client that created it may release it, so one client can never
    // take another's object away.
    TReleaseResult Release(int id, const std::string& client);
    // The client left the bus: frees every object it held. Answers how many.
    int ClientGone(const std::string& client);
    // The numbers of a client's objects, oldest first.
    std::vector<int> ObjectsOf(const std::string& client) const;

    int ObjectCount() const { return static_cast<int>(FObjects.size()); }
    // Called when the count returns to 0 in automation mode: the program should end as after a
    // normal close of its main window.
    std::function<void()> OnLastRelease;

    // The closing check: true when the program may close. While objects are alive the user is
    // asked the "COM Server Warning" question (Yes/No, No the default); only Yes closes.
    bool CanClose(IUserPrompt& prompt) const;

private:
    void Released();

    struct TEntry {
        std::string Client;
        std::unique_ptr<TVelkoCoil> Object;
    };
    TStartMode FStartMode;
    TVelkoForm* FDesign = nullptr;
    std::map<int, TEntry> FObjects;
    int FLastId = 0;
};

// The process's automation server (not owned; nullptr when the program runs without one). The
// design's close query asks it first.
TAutomationServer* AutomationServer();
void SetAutomationServer(TAutomationServer* server);

// --- the splash panel

// How long the splash is meant to stay (ms) and the whole seconds it really stays: the interval
// is counted in whole seconds, so 2500 ms show for 2 s.
inline constexpr int kSplashInterval = 2500;
int SplashDisplayTime();
// How much longer (ms) start-up must wait before it closes a splash shown elapsedMs ago.
int SplashWaitTime(long long elapsedMs);

// The user's splash choice: key "Software\Orvantis\" + programBaseName, section "Settings",
// value "SplashScreen" (false when missing).
bool ReadSplashSetting(const std::string& programBaseName);
bool WriteSplashSetting(const std::string& programBaseName, bool show);

} // namespace velko
