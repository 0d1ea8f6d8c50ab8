#include "platform/desktop/real_cursor.h"

#include "platform/desktop/icon_surface.h"
#include "platform/gdi/icons.h"
#include "platform/win/input/cursor.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/windows/window_relations.h"

namespace orv::platform::desktop {
namespace {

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

}  // namespace

RealCursor::RealCursor(const sdl::SdlVideoFunctions& sdl, SDL_Point origin, DisplayPointer& pointer,
                       const PresentedWindows& windows)
    : sdl_(sdl), origin_(origin), displayPointer_(pointer), windows_(windows) {
    int x = 0, y = 0;
    displayPointer_.Read(&x, &y);
    pointer_ = win::POINT{x - origin_.x, y - origin_.y};
    win::SetCursorPos(pointer_.x, pointer_.y);
}

RealCursor::~RealCursor() {
    sdl_.SetCursor(nullptr);  // SDL's own again, before the others go
    for (auto& [id, cursor] : standard_)
        if (cursor != nullptr) sdl_.FreeCursor(cursor);
    for (auto& [shape, made] : made_)
        if (made.cursor != nullptr) sdl_.FreeCursor(made.cursor);
    if (!showing_) sdl_.ShowCursor(SDL_ENABLE);
}

SDL_Cursor* RealCursor::CursorOfPictures(win::HCURSOR shape) {
    const win::IconPictures pictures = win::GetIconPictures(reinterpret_cast<win::HICON>(shape));
    if (pictures.colour == nullptr || pictures.mask == nullptr) return nullptr;
    MadeCursor& made = made_[shape];
    if (made.cursor != nullptr && made.colour == pictures.colour) return made.cursor;
    if (made.cursor != nullptr) sdl_.FreeCursor(made.cursor);
    made = MadeCursor{pictures.colour, nullptr};
    WithIconSurface(sdl_, pictures, [&](SDL_Surface* surface) {
        made.cursor = sdl_.CreateColorCursor(surface, pictures.hotSpot.x, pictures.hotSpot.y);  // SDL keeps a copy
    });
    return made.cursor;
}

void RealCursor::FollowShape(win::HCURSOR shape) {
    // No shape (nothing set one yet, or it was taken away) leaves the display's as it is.
    if (shape == nullptr || shape == shape_) return;
    SDL_Cursor* cursor = nullptr;
    if (const win::WORD id = win::StandardCursorId(shape)) {
        SDL_Cursor*& standard = standard_[id];
        if (standard == nullptr) standard = sdl_.CreateSystemCursor(SystemCursorOf(id));
        cursor = standard;
    } else {
        cursor = CursorOfPictures(shape);
    }
    if (cursor == nullptr) return;
    sdl_.SetCursor(cursor);
    shape_ = shape;
}

bool RealCursor::AwaitedPointerNews(win::POINT point) const { return putting_ && point == pointer_; }

bool RealCursor::PointerNewsCounts(win::POINT point, bool move) {
    if (putting_) {
        // Older news, until the move to where the pointer was put.
        if (move && point == pointer_) putting_ = false;
        return false;
    }
    pointer_ = point;
    return true;
}

void RealCursor::Follow() {
    const auto now = std::chrono::steady_clock::now();
    if ((putting_ || sdl_.GetMouseFocus() == nullptr) && now - lastRead_ >= kPointerReadInterval) {
        lastRead_ = now;
        int x = 0, y = 0;
        displayPointer_.Read(&x, &y);
        const win::POINT pointer{x - origin_.x, y - origin_.y};
        if (putting_) {
            // The pointer is where it was put; a move there that the display brings later counts
            // (it changes nothing), and the news before it was taken.
            if (pointer == pointer_) putting_ = false;
        } else if (pointer != pointer_) {
            pointer_ = pointer;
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
    if (showing != showing_) {
        sdl_.ShowCursor(showing ? SDL_ENABLE : SDL_DISABLE);
        showing_ = showing;
    }
    FollowShape(info.hCursor);
    // A position the program set, or one that the clip rectangle kept the cursor at.
    if (!putting_ && (info.ptScreenPos.x != pointer_.x || info.ptScreenPos.y != pointer_.y)) {
        sdl_.WarpMouseGlobal(origin_.x + info.ptScreenPos.x, origin_.y + info.ptScreenPos.y);
        pointer_ = info.ptScreenPos;
        // Over a window of the program the display reports the move; over none it says nothing.
        const win::HWND under = win::GetAncestor(win::WindowFromPoint(info.ptScreenPos), win::GA_ROOT);
        putting_ = under != nullptr && windows_.Showing(under) != nullptr;
    }
}

}  // namespace orv::platform::desktop
