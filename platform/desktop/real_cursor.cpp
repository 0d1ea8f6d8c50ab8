#include "platform/desktop/real_cursor.h"

#include <SDL.h>

#include <chrono>
#include <map>
#include <memory>
#include <vector>

#include "platform/desktop/display_pointer.h"
#include "platform/desktop/icon_surface.h"
#include "platform/desktop/presented_windows.h"
#include "platform/gdi/icons.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/windows/window_relations.h"

namespace orv::platform::desktop {
namespace {

// A cursor made for the display from a cursor of the stand-in's, with the pictures it was made of
// (a handle freed and made again names other pictures).
struct MadeCursor {
    std::shared_ptr<const win::Surface> colour;
    SDL_Cursor* cursor = nullptr;
};

struct RealCursor {
    win::POINT pointer{};  // where the display has the pointer, in the stand-in's screen coordinates
    bool putting = false;  // the pointer was put at `pointer`, and the display's news of it is awaited
    std::chrono::steady_clock::time_point lastRead{};  // when the display was last asked where the pointer is
    bool showing = true;
    win::HCURSOR shape = nullptr;  // the stand-in's shape the display shows; null: SDL's own arrow
    std::map<win::WORD, SDL_Cursor*> standard;
    std::map<win::HCURSOR, MadeCursor> made;
};

RealCursor g_cursor;

// How often the display is asked where the pointer is while it is over no window of the program:
// each question waits for the display's answer (a round trip), and a program that runs its loop
// thousands of times a second would otherwise spend most of it waiting.
constexpr std::chrono::milliseconds kPointerReadInterval{4};

// The display's shape of a standard cursor (its IDC_ number).
SDL_SystemCursor SystemCursorOf(win::WORD id) {
    struct Shape {
        const char* name;
        SDL_SystemCursor shape;
    };
    const Shape shapes[] = {
        {win::IDC_IBEAM, SDL_SYSTEM_CURSOR_IBEAM},
        {win::IDC_WAIT, SDL_SYSTEM_CURSOR_WAIT},
        {win::IDC_CROSS, SDL_SYSTEM_CURSOR_CROSSHAIR},
        {win::IDC_SIZENWSE, SDL_SYSTEM_CURSOR_SIZENWSE},
        {win::IDC_SIZENESW, SDL_SYSTEM_CURSOR_SIZENESW},
        {win::IDC_SIZEWE, SDL_SYSTEM_CURSOR_SIZEWE},
        {win::IDC_SIZENS, SDL_SYSTEM_CURSOR_SIZENS},
        {win::IDC_SIZEALL, SDL_SYSTEM_CURSOR_SIZEALL},
        {win::IDC_NO, SDL_SYSTEM_CURSOR_NO},
        {win::IDC_HAND, SDL_SYSTEM_CURSOR_HAND},
        {win::IDC_APPSTARTING, SDL_SYSTEM_CURSOR_WAITARROW},
    };
    for (const Shape& standard : shapes)
        if (standard.name == win::MAKEINTRESOURCE(id)) return standard.shape;
    return SDL_SYSTEM_CURSOR_ARROW;  // the arrow, the up arrow and the help cursor
}

// A cursor of the display from a cursor made of pictures: the colour where the mask is black,
// see-through elsewhere, with its hot spot. Null for a handle that names no pictures.
SDL_Cursor* CursorOfPictures(const sdl::SdlVideoFunctions& sdl, win::HCURSOR shape) {
    const win::IconPictures pictures = win::GetIconPictures(reinterpret_cast<win::HICON>(shape));
    if (pictures.colour == nullptr || pictures.mask == nullptr) return nullptr;
    MadeCursor& made = g_cursor.made[shape];
    if (made.cursor != nullptr && made.colour == pictures.colour) return made.cursor;
    if (made.cursor != nullptr) sdl.FreeCursor(made.cursor);
    made = MadeCursor{pictures.colour, nullptr};
    WithIconSurface(sdl, pictures, [&](SDL_Surface* surface) {
        made.cursor = sdl.CreateColorCursor(surface, pictures.hotSpot.x, pictures.hotSpot.y);  // SDL keeps a copy
    });
    return made.cursor;
}

void FollowShape(const sdl::SdlVideoFunctions& sdl, win::HCURSOR shape) {
    // No shape (nothing set one yet, or it was taken away) leaves the display's as it is.
    if (shape == nullptr || shape == g_cursor.shape) return;
    SDL_Cursor* cursor = nullptr;
    if (const win::WORD id = win::StandardCursorId(shape)) {
        SDL_Cursor*& standard = g_cursor.standard[id];
        if (standard == nullptr) standard = sdl.CreateSystemCursor(SystemCursorOf(id));
        cursor = standard;
    } else {
        cursor = CursorOfPictures(sdl, shape);
    }
    if (cursor == nullptr) return;
    sdl.SetCursor(cursor);
    g_cursor.shape = shape;
}

}  // namespace

void StartRealCursor(const sdl::SdlVideoFunctions& sdl) {
    g_cursor = RealCursor{};
    int x = 0, y = 0;
    ReadDisplayPointer(sdl, &x, &y);
    const SDL_Point origin = PresenterOrigin();
    g_cursor.pointer = win::POINT{x - origin.x, y - origin.y};
    win::SetCursorPos(g_cursor.pointer.x, g_cursor.pointer.y);
}

void StopRealCursor(const sdl::SdlVideoFunctions& sdl) {
    sdl.SetCursor(nullptr);  // SDL's own again, before the others go
    for (auto& [id, cursor] : g_cursor.standard)
        if (cursor != nullptr) sdl.FreeCursor(cursor);
    for (auto& [shape, made] : g_cursor.made)
        if (made.cursor != nullptr) sdl.FreeCursor(made.cursor);
    if (!g_cursor.showing) sdl.ShowCursor(SDL_ENABLE);
    CloseDisplayPointer();
    g_cursor = RealCursor{};
}

bool AwaitedPointerNews(win::POINT point) {
    return g_cursor.putting && point.x == g_cursor.pointer.x && point.y == g_cursor.pointer.y;
}

bool PointerNewsCounts(win::POINT point, bool move) {
    if (g_cursor.putting) {
        // Older news, until the move to where the pointer was put.
        if (move && point.x == g_cursor.pointer.x && point.y == g_cursor.pointer.y) g_cursor.putting = false;
        return false;
    }
    g_cursor.pointer = point;
    return true;
}

void FollowTheCursor(const sdl::SdlVideoFunctions& sdl) {
    const SDL_Point origin = PresenterOrigin();
    const auto now = std::chrono::steady_clock::now();
    if ((g_cursor.putting || sdl.GetMouseFocus() == nullptr) && now - g_cursor.lastRead >= kPointerReadInterval) {
        g_cursor.lastRead = now;
        int x = 0, y = 0;
        ReadDisplayPointer(sdl, &x, &y);
        const win::POINT pointer{x - origin.x, y - origin.y};
        if (g_cursor.putting) {
            // The pointer is where it was put; a move there that the display brings later counts
            // (it changes nothing), and the news before it was taken.
            if (pointer.x == g_cursor.pointer.x && pointer.y == g_cursor.pointer.y) g_cursor.putting = false;
        } else if (pointer.x != g_cursor.pointer.x || pointer.y != g_cursor.pointer.y) {
            g_cursor.pointer = pointer;
            win::SetCursorPos(pointer.x, pointer.y);
            // A window that holds the capture follows the mouse wherever it goes (a drag that
            // left its window): the move is posted to it, nothing is sent.
            if (win::GetCapture() != nullptr) {
                win::POINT cursor{};
                win::GetCursorPos(&cursor);
                win::RouteMouseMove(cursor);
            }
        }
    }
    win::CURSORINFO info{sizeof(win::CURSORINFO), 0, nullptr, {}};
    if (!win::GetCursorInfo(&info)) return;
    const bool showing = (info.flags & win::CURSOR_SHOWING) != 0;
    if (showing != g_cursor.showing) {
        sdl.ShowCursor(showing ? SDL_ENABLE : SDL_DISABLE);
        g_cursor.showing = showing;
    }
    FollowShape(sdl, info.hCursor);
    // A position the program set, or one that the clip rectangle kept the cursor at.
    if (!g_cursor.putting && (info.ptScreenPos.x != g_cursor.pointer.x || info.ptScreenPos.y != g_cursor.pointer.y)) {
        sdl.WarpMouseGlobal(origin.x + info.ptScreenPos.x, origin.y + info.ptScreenPos.y);
        g_cursor.pointer = info.ptScreenPos;
        // Over a window of the program the display reports the move; over none it says nothing.
        const win::HWND under = win::GetAncestor(win::WindowFromPoint(info.ptScreenPos), win::GA_ROOT);
        g_cursor.putting = under != nullptr && RealWindowShowing(under) != nullptr;
    }
}

}  // namespace orv::platform::desktop
