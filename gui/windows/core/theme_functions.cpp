/*
 * Looks up the theme and layered-window functions at run time and keeps their addresses in one
 * shared ThemeFunctions object. BindThemeFunctions walks the name table, stores each address under
 * the name's index and copies a few into named fields, which callers reach through Themes().
 * Before the first binding, and for a module that isn't loaded, the entries are null, so a caller
 * tests an entry before calling it.
 */
#include "gui/windows/core/theme_functions.h"

#include <cstring>

#include "platform/win/system/process.h"

namespace orv::gui {

// A name's position here is also its index in ThemeFunctions::bound: CloseThemeData is 0,
// SetThemeAppProperties 46. Moving a name moves its entry, and the count of 48 is repeated in that
// array and in the binding loop.
const char* const kThemeFunctionNames[48] = {"CloseThemeData",
                                             "DrawThemeBackground",
                                             "DrawThemeBackgroundEx",
                                             "DrawThemeEdge",
                                             "DrawThemeIcon",
                                             "DrawThemeParentBackground",
                                             "DrawThemeText",
                                             "EnableThemeDialogTexture",
                                             "EnableTheming",
                                             "GetCurrentThemeName",
                                             "GetThemeAppProperties",
                                             "GetThemeBackgroundContentRect",
                                             "GetThemeBackgroundExtent",
                                             "GetThemeBackgroundRegion",
                                             "GetThemeBool",
                                             "GetThemeColor",
                                             "GetThemeDocumentationProperty",
                                             "GetThemeEnumValue",
                                             "GetThemeFilename",
                                             "GetThemeFont",
                                             "GetThemeInt",
                                             "GetThemeIntList",
                                             "GetThemeMargins",
                                             "GetThemeMetric",
                                             "GetThemePartSize",
                                             "GetThemePosition",
                                             "GetThemePropertyOrigin",
                                             "GetThemeRect",
                                             "GetThemeString",
                                             "GetThemeSysBool",
                                             "GetThemeSysColor",
                                             "GetThemeSysColorBrush",
                                             "GetThemeSysFont",
                                             "GetThemeSysInt",
                                             "GetThemeSysSize",
                                             "GetThemeSysString",
                                             "GetThemeTextExtent",
                                             "GetThemeTextMetrics",
                                             "GetWindowTheme",
                                             "HitTestThemeBackground",
                                             "IsAppThemed",
                                             "IsThemeActive",
                                             "IsThemeBackgroundPartiallyTransparent",
                                             "IsThemeDialogTextureEnabled",
                                             "IsThemePartDefined",
                                             "OpenThemeData",
                                             "SetThemeAppProperties",
                                             "SetWindowTheme"};

ThemeFunctions& Themes() {
    static ThemeFunctions themes;
    return themes;
}

namespace {

// F is deduced from the field passed in, so the untyped address takes that field's own function
// type without a cast at each call. A null address stores a null entry.
template <class F>
void Take(F& entry, void* address) {
    entry = reinterpret_cast<F>(address);
}

}  // namespace

void BindThemeFunctions() {
    ThemeFunctions& themes = Themes();
    // Clears what an earlier binding left, so that no address survives from a module that is gone
    // by now.
    themes = ThemeFunctions{};
    // GetModuleHandle finds only modules already in the process and adds no reference, so nothing
    // has to be released later.
    if (platform::win::HINSTANCE user = platform::win::GetModuleHandle("USER32.DLL"))
        Take(themes.SetLayeredWindowAttributes, platform::win::GetProcAddress(user, "SetLayeredWindowAttributes"));
    platform::win::HINSTANCE uxtheme = platform::win::GetModuleHandle("UXTHEME.DLL");
    // The layered-window entry has been handled by now and doesn't depend on the theme library.
    if (uxtheme == nullptr) return;
    for (int i = 0; i < 48; ++i) {
        void* address = platform::win::GetProcAddress(uxtheme, kThemeFunctionNames[i]);
        // Null when the library doesn't export the name; a matching field below then becomes null
        // too.
        themes.bound[i] = address;
        const char* name = kThemeFunctionNames[i];
        // The separate fields are chosen by name and not by index, so they don't depend on the
        // table's order.
        if (std::strcmp(name, "SetThemeAppProperties") == 0) Take(themes.SetThemeAppProperties, address);
        if (std::strcmp(name, "OpenThemeData") == 0) Take(themes.OpenThemeData, address);
        if (std::strcmp(name, "CloseThemeData") == 0) Take(themes.CloseThemeData, address);
        if (std::strcmp(name, "IsAppThemed") == 0) Take(themes.IsAppThemed, address);
        if (std::strcmp(name, "GetThemeSysSize") == 0) Take(themes.GetThemeSysSize, address);
        if (std::strcmp(name, "DrawThemeBackground") == 0) themes.DrawThemeBackground = address;
    }
}

}  // namespace orv::gui
