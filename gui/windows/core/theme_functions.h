#pragma once
// The theme library's functions and the layered-window function, bound at GUI start-up from the
// modules the process already has loaded; the runtime never loads them itself. Every caller skips
// a null entry, so a missing library leaves its features off (the unthemed paths).
#include <cstdint>

#include "platform/win/win_types.h"

namespace orv::gui {

struct ThemeFunctions {
    // The entries the runtime calls, typed.
    void (*SetThemeAppProperties)(std::uint32_t flags) = nullptr;
    void* (*OpenThemeData)(platform::win::HWND window, const wchar_t* classList) = nullptr;
    std::int32_t (*CloseThemeData)(void* theme) = nullptr;
    platform::win::BOOL (*IsAppThemed)() = nullptr;
    std::int32_t (*GetThemeSysSize)(void* theme, std::int32_t index) = nullptr;
    void* DrawThemeBackground = nullptr;  // typed by the skin painter, which calls it
    // Every name bound, by its index in kThemeFunctionNames.
    void* bound[48] = {};
    // SetLayeredWindowAttributes of the window system.
    platform::win::BOOL (*SetLayeredWindowAttributes)(platform::win::HWND window, std::uint32_t key, std::uint8_t alpha,
                                                      std::uint32_t flags) = nullptr;
};

extern const char* const kThemeFunctionNames[48];

ThemeFunctions& Themes();

// Binds SetLayeredWindowAttributes from "USER32.DLL" and the 48 theme functions from
// "UXTHEME.DLL", each only when that module is loaded already; every other entry stays null.
void BindThemeFunctions();

}  // namespace orv::gui
