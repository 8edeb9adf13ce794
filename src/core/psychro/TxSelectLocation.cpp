#include "psychro/TxSelectLocation.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "files/TxFormat.h"
#include "files/TxSettings.h"

namespace velko {

namespace {

constexpr const char* kFormName = "SelectLocationForm";

bool NameLess(const std::string& a, const std::string& b) {
    const int c = CompareText(a, b);
    return c != 0 ? c < 0 : a < b;
}

int FindName(const std::vector<std::string>& items, const std::string& name) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (SameText(items[i], name)) return static_cast<int>(i);
    return -1;
}

std::string Value(float v, const char* fmt) {
    return LocHasValue(v) ? Format(fmt, v) : std::string(kLocAbsentText);
}

} // namespace

std::string LocationAngleText(float value, char positive, char negative, const char* fmt) {
    if (!LocHasValue(value)) return kLocAbsentText;
    return Format(fmt, std::fabs(value)) + (value >= 0 ? positive : negative);
}

std::array<std::pair<std::string, std::string>, 10> LocationTableRows(const TLocationRec& r) {
    const bool cooling = LocHasValue(r.CoolingDB) && LocHasValue(r.CoolingWB);
    return {{
        {"Latitude", LocationAngleText(r.Latitude, 'N', 'S', "%0.2f")},
        {"Longitude", LocationAngleText(r.Longitude, 'E', 'W', "%0.2f")},
        {"TimeZone", LocationAngleText(r.TimeZone, 'E', 'W', "%0.0f")},
        {"Altitude", Value(r.Altitude, "%0.0f m")},
        {"Cooling", cooling ? Format("%0.1f/%0.1f \xC2\xB0" "C", r.CoolingDB, r.CoolingWB)
                            : std::string(kLocAbsentText)},
        {"Heating", Value(r.HeatingDB, "%0.1f \xC2\xB0" "C")},
        {"Wind Speed", Value(r.WindSpeed, "%0.1f m/s")},
        {"Max DryBulb", Value(r.MaxDB, "%0.1f \xC2\xB0" "C")},
        {"Min DryBulb", Value(r.MinDB, "%0.1f \xC2\xB0" "C")},
        {"DB Range", Value(r.DBRange, "%0.1f \xC2\xB0" "C")},
    }};
}

std::string LocationNotInstalledMessage(const std::string& database) {
    return "The " + database + " Database has not been installed...\r\n" +
           "Please install the Orvantis World Locations Database.";
}

TSelectLocationForm::TSelectLocationForm(std::string programBaseName, bool useSettings)
    : programBaseName_(std::move(programBaseName)), useSettings_(useSettings) {}

std::string TSelectLocationForm::SettingsKey() const {
    return "Software\\Orvantis\\" + programBaseName_;
}

void TSelectLocationForm::SetLocation(const std::string& text) {
    LocationText = text;
    const std::string t = Trim(text);
    const std::size_t comma = t.find(',');
    Place = Trim(t.substr(0, comma));
    Region.clear();
    if (comma != std::string::npos) {
        const std::string rest = TrimLeft(t.substr(comma + 1));
        Region = Trim(rest.substr(0, rest.find(',')));
    }
}

void TSelectLocationForm::LoadSettings() {
    if (!useSettings_) return;
    const TSettingsStore& s = Settings();
    const std::string key = SettingsKey();
    Database = s.ReadString(key, kFormName, "Database", "");
    Region = s.ReadString(key, kFormName, "Region", "");
    Place = s.ReadString(key, kFormName, "Place", "");
    PlacementRestored = s.ValueExists(key, kFormName, "Left");
    Placement.Left = s.ReadInteger(key, kFormName, "Left", Placement.Left);
    Placement.Top = s.ReadInteger(key, kFormName, "Top", Placement.Top);
    if (PlacementRestored) ClampWindowPosition(Placement, Screen);
}

void TSelectLocationForm::SaveSettings() const {
    if (!useSettings_) return;
    TSettingsStore& s = Settings();
    const std::string key = SettingsKey();
    s.WriteInteger(key, kFormName, "Left", Placement.Left);
    s.WriteInteger(key, kFormName, "Top", Placement.Top);
    s.WriteInteger(key, kFormName, "Width", Placement.Width);
    s.WriteInteger(key, kFormName, "Height", Placement.Height);
    s.WriteBool(key, kFormName, "Visible", false);
    s.WriteInteger(key, kFormName, "WinState", 0);
    s.WriteString(key, kFormName, "Database", Database);
    s.WriteString(key, kFormName, "Region", Region);
    s.WriteString(key, kFormName, "Place", Place);
}

void TSelectLocationForm::Activate() {
    index_.Load(Folder + kLocIndexName);
    cachedGroupCode_ = -1;
    cachedRegionCode_ = -1;
    DatabaseItems = index_.Databases();
    std::sort(DatabaseItems.begin(), DatabaseItems.end(), NameLess);
    if (Database.empty())
        DatabaseIndex = DatabaseItems.empty() ? -1 : 0;
    else
        DatabaseIndex = FindName(DatabaseItems, Database);
    // A stored name that is no longer offered stays as the text, so the message names it.
    if (DatabaseIndex >= 0) Database = DatabaseItems[static_cast<std::size_t>(DatabaseIndex)];
    DatabaseChanged();
    Changed();
}

void TSelectLocationForm::SelectDatabase(int index) {
    if (index < 0 || index >= static_cast<int>(DatabaseItems.size())) return;
    DatabaseIndex = index;
    Database = DatabaseItems[static_cast<std::size_t>(index)];
    DatabaseChanged();
    Changed();
}

void TSelectLocationForm::DatabaseChanged() {
    file_.Close();
    const std::string path = LocationDataFile(Folder, Database);
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec) || !file_.Open(path)) {
        file_.Close();
        if (Prompt) Prompt->Message(LocationNotInstalledMessage(Database), TPromptKind::Warning);
        return;
    }
    RegionItems = index_.Regions(Database);
    std::sort(RegionItems.begin(), RegionItems.end(), NameLess);
    RegionIndex = -1;
    if (!RegionItems.empty()) {
        const int found = Region.empty() ? -1 : FindName(RegionItems, Region);
        RegionIndex = found >= 0 ? found : 0;
    }
    Region = RegionIndex >= 0 ? RegionItems[static_cast<std::size_t>(RegionIndex)] : std::string();
    RegionChanged();
}

void TSelectLocationForm::SelectRegion(int index) {
    if (index < 0 || index >= static_cast<int>(RegionItems.size())) return;
    RegionIndex = index;
    Region = RegionItems[static_cast<std::size_t>(index)];
    RegionChanged();
    Changed();
}

void TSelectLocationForm::RegionChanged() {
    const int key = index_.Code(Database, Region);
    const bool all = SameText(Database, kLocAllDatabase);
    PlaceItems.clear();
    TLocationRec rec;
    for (int i = 0; file_.Read(i, rec); ++i)
        if (key == 0 || key == (all ? rec.GroupCode : rec.RegionCode))
            PlaceItems.push_back({rec.PlaceName, i});
    std::sort(PlaceItems.begin(), PlaceItems.end(), [](const TPlaceEntry& a, const TPlaceEntry& b) {
        if (a.Name != b.Name) return NameLess(a.Name, b.Name);
        return a.RecordIndex < b.RecordIndex;
    });
    PlaceIndex = -1;
    for (std::size_t i = 0; i < PlaceItems.size() && PlaceIndex < 0; ++i)
        if (SameText(PlaceItems[i].Name, Place)) PlaceIndex = static_cast<int>(i);
    if (PlaceIndex < 0 && !PlaceItems.empty()) PlaceIndex = 0;
    PlaceChanged();
}

void TSelectLocationForm::SelectPlace(int index) {
    if (index < 0 || index >= static_cast<int>(PlaceItems.size())) return;
    PlaceIndex = index;
    PlaceChanged();
    Changed();
}

std::string TSelectLocationForm::GroupName(int code) {
    if (code != cachedGroupCode_) {
        cachedGroupCode_ = code;
        cachedGroupName_ = index_.NameOfCode(kLocAllDatabase, code);
    }
    return cachedGroupName_;
}

std::string TSelectLocationForm::RegionName(const std::string& group, int code) {
    if (code != cachedRegionCode_ || !SameText(group, cachedRegionGroup_)) {
        cachedRegionGroup_ = group;
        cachedRegionCode_ = code;
        cachedRegionName_ = index_.NameOfCode(group, code);
    }
    return cachedRegionName_;
}

void TSelectLocationForm::PlaceChanged() {
    hasRecord_ = false;
    Table = {};
    StatusPanels = {};
    if (PlaceIndex < 0 || PlaceIndex >= static_cast<int>(PlaceItems.size())) return;
    const int recordIndex = PlaceItems[static_cast<std::size_t>(PlaceIndex)].RecordIndex;
    if (!file_.Read(recordIndex, record_)) return;
    hasRecord_ = true;
    Place = record_.PlaceName;
    Table = LocationTableRows(record_);

    const bool all = SameText(Database, kLocAllDatabase);
    const std::string group = all ? GroupName(record_.GroupCode) : Database;
    // The region is named by its code in the group's own section, so a place listed under
    // "(All)" still carries its real region ("Calgary Intl AP, Alberta").
    std::string region = group;
    if (record_.RegionCode != 0) {
        const int key = index_.Code(Database, Region);
        if (!all && key != 0 && key == record_.RegionCode)
            region = Region;
        else {
            const std::string named = RegionName(group, record_.RegionCode);
            if (!named.empty()) region = named;
        }
    }
    LocationText = Format("%s, %s", record_.PlaceName, region);
    StatusPanels[0] = Format("Record %d of %d", recordIndex + 1, file_.RecordCount());
    StatusPanels[1] = LocationText;
}

bool TSelectLocationForm::SelectDatabaseByName(const std::string& name) {
    const int i = FindName(DatabaseItems, name);
    if (i < 0) return false;
    SelectDatabase(i);
    return true;
}

bool TSelectLocationForm::SelectRegionByName(const std::string& name) {
    const int i = FindName(RegionItems, name);
    if (i < 0) return false;
    SelectRegion(i);
    return true;
}

bool TSelectLocationForm::SelectPlaceByName(const std::string& name) {
    for (std::size_t i = 0; i < PlaceItems.size(); ++i)
        if (SameText(PlaceItems[i].Name, name)) {
            SelectPlace(static_cast<int>(i));
            return true;
        }
    return false;
}

void TSelectLocationForm::Close() {
    Database = DatabaseIndex >= 0 && DatabaseIndex < static_cast<int>(DatabaseItems.size())
                   ? DatabaseItems[static_cast<std::size_t>(DatabaseIndex)]
                   : Database;
    Place = hasRecord_ ? record_.PlaceName : std::string();
    SaveSettings();
    file_.Close();
    PlaceItems.clear();
}

} // namespace velko
