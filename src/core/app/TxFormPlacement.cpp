#include "app/TxFormPlacement.h"

#include "files/TxFolders.h"
#include "files/TxSettings.h"
#include "files/TxStringList.h"

namespace velko {

namespace {
constexpr const char* kCommonKey = "Software\\Orvantis\\Common\\";
}

std::string ProgramSettingsKey() {
    std::string base;
    try {
        base = Folders().ProgramBaseName;
    } catch (const std::exception&) {
        base = "velko";
    }
    return "Software\\Orvantis\\" + base;
}

bool RestoreFormPlacement(std::string_view key, std::string_view formName, TFormPlacement& p,
                          bool withVisible, bool withSize, TScreenSize screen) {
    const TSettingsStore& store = Settings();
    TStringList names;
    store.ReadSection(key, formName, names);
    p.Rect.Left = store.ReadInteger(key, formName, "Left", p.Rect.Left);
    p.Rect.Top = store.ReadInteger(key, formName, "Top", p.Rect.Top);
    if (withSize) {
        p.Rect.Width = store.ReadInteger(key, formName, "Width", p.Rect.Width);
        p.Rect.Height = store.ReadInteger(key, formName, "Height", p.Rect.Height);
    }
    if (withVisible) p.Visible = store.ReadBool(key, formName, "Visible", p.Visible);
    ClampWindowPosition(p.Rect, screen);
    const int state = store.ReadInteger(key, formName, "WinState", p.WinState);
    if (state >= wsNormal && state <= wsMaximized) p.WinState = state;
    return names.Count() > 0;
}

void SaveFormPlacement(std::string_view key, std::string_view formName, const TFormPlacement& p) {
    TSettingsStore& store = Settings();
    store.WriteInteger(key, formName, "Left", p.Rect.Left);
    store.WriteInteger(key, formName, "Top", p.Rect.Top);
    store.WriteInteger(key, formName, "Width", p.Rect.Width);
    store.WriteInteger(key, formName, "Height", p.Rect.Height);
    store.WriteBool(key, formName, "Visible", p.Visible);
    store.WriteInteger(key, formName, "WinState", p.WinState);
}

bool RestoreCommonFormPlacement(std::string_view formName, TFormPlacement& p, TScreenSize screen) {
    return RestoreFormPlacement(kCommonKey, formName, p, false, true, screen);
}

void SaveCommonFormPlacement(std::string_view formName, const TFormPlacement& p) {
    TSettingsStore& store = Settings();
    store.WriteInteger(kCommonKey, formName, "Left", p.Rect.Left);
    store.WriteInteger(kCommonKey, formName, "Top", p.Rect.Top);
    store.WriteInteger(kCommonKey, formName, "Width", p.Rect.Width);
    store.WriteInteger(kCommonKey, formName, "Height", p.Rect.Height);
    store.WriteInteger(kCommonKey, formName, "WinState", p.WinState);
}

} // namespace velko
