#pragma once
// The location picker's logic ("Select Location"): a drop-down of databases, one of regions, a
// sorted list of places and a ten-row table of the chosen place's position and design weather.
// The view shows the lists and the table this object holds and forwards the user's picks; it
// asks the user nothing itself (the missing-database message goes through the prompt).

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "files/TxIniFiles.h"
#include "files/TxUserPrompt.h"
#include "psychro/TxLocationDb.h"

namespace velko {

// The value text of a table row whose value the database does not give.
inline constexpr const char* kLocAbsentText = "n/a";

// The ten label / value rows of a record.
std::array<std::pair<std::string, std::string>, 10> LocationTableRows(const TLocationRec& rec);
// "51.11N", "114.02W", "7W": the absolute value and its hemisphere letter.
std::string LocationAngleText(float value, char positive, char negative, const char* fmt);
// The message for a database whose data file is missing.
std::string LocationNotInstalledMessage(const std::string& database);

class TSelectLocationForm {
public:
    // Settings under "Software\Orvantis\<programBaseName>", section "SelectLocationForm";
    // useSettings false keeps the object away from the settings store (tests, hermetic runs).
    TSelectLocationForm(std::string programBaseName, bool useSettings);

    // Where "Regions.idx" and the data files are (CommonFolder, ending with "/").
    std::string Folder;
    IUserPrompt* Prompt = nullptr;
    TScreenSize Screen{1920, 1080};
    TWindowRect Placement{-1, -1, 0, 0};
    bool PlacementRestored = false;

    // The last choices and the chosen place as "place, region".
    std::string Database, Region, Place, LocationText;

    struct TPlaceEntry {
        std::string Name;
        int RecordIndex = 0;
    };
    // What the view shows: the sorted drop-downs and list with their selections (-1: none).
    std::vector<std::string> DatabaseItems;
    int DatabaseIndex = -1;
    std::vector<std::string> RegionItems;
    int RegionIndex = -1;
    std::vector<TPlaceEntry> PlaceItems;
    int PlaceIndex = -1;
    std::array<std::pair<std::string, std::string>, 10> Table;
    std::array<std::string, 2> StatusPanels;

    // The place shown, when one is.
    bool HasRecord() const { return hasRecord_; }
    const TLocationRec& Record() const { return record_; }
    int RecordCount() const { return file_.RecordCount(); }

    // Raised after any change of the lists, the table or the status.
    std::function<void()> OnChanged;

    // Place := the first comma-separated piece of text, Region := the second.
    void SetLocation(const std::string& text);

    // Reads "Database", "Region", "Place" and the position (creation).
    void LoadSettings();
    // The window became active: reloads the index and shows the stored choices.
    void Activate();
    // A pick in the database drop-down, the region drop-down or the place list.
    void SelectDatabase(int index);
    void SelectRegion(int index);
    void SelectPlace(int index);
    // The window closes: keeps the choices and closes the data file.
    void Close();
    void SaveSettings() const;

    // The picks as if made by name (tests and the view's keyboard search); false when absent.
    bool SelectDatabaseByName(const std::string& name);
    bool SelectRegionByName(const std::string& name);
    bool SelectPlaceByName(const std::string& name);

private:
    void DatabaseChanged();
    void RegionChanged();
    void PlaceChanged();
    void Changed() {
        if (OnChanged) OnChanged();
    }
    std::string GroupName(int code);
    std::string RegionName(const std::string& group, int code);
    std::string SettingsKey() const;

    std::string programBaseName_;
    bool useSettings_;
    TLocationIndex index_;
    TLocationFile file_;
    TLocationRec record_;
    bool hasRecord_ = false;
    // One-entry caches of the last names looked up.
    int cachedGroupCode_ = -1;
    std::string cachedGroupName_;
    std::string cachedRegionGroup_;
    int cachedRegionCode_ = -1;
    std::string cachedRegionName_;
};

} // namespace velko
