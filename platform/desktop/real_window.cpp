#include "platform/desktop/real_window.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/desktop/full_screen.h"
#include "platform/desktop/icon_surface.h"
#include "platform/desktop/x11_window_id.h"
#include "platform/gdi/icons.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/layered_window.h"
#include "platform/win/system/latin1_utf8.h"

namespace orv::platform::desktop {
namespace {

// An inverted rectangle counts as empty: left 10, right 4 gives 0, not -6, so the sizes computed
// from it are never negative.
int WidthOf(const win::RECT& r) { return std::max<int>(0, RectWidth(r)); }
int HeightOf(const win::RECT& r) { return std::max<int>(0, RectHeight(r)); }

// A pixel (0x00RRGGBB) of a COLORREF (0x00BBGGRR).
std::uint32_t PixelOf(win::COLORREF colour) {
    // Red and blue change places and green stays: 0x00332211 becomes 0x00112233. The top byte is
    // dropped, so the result compares directly with a pixel masked to 24 bits.
    return (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu);
}

}  // namespace

RealWindow::RealWindow(const sdl::SdlVideoFunctions& sdl, SDL_Point origin, const DisplayModes& modes,
                       AnyThreadWithdrawal& withdrawal, win::HWND hwnd)
    : sdl_(sdl), origin_(origin), modes_(modes), withdrawal_(withdrawal), hwnd_(hwnd) {
    Make(false);
}

RealWindow::~RealWindow() {
    withdrawal_.Hidden(hwnd_);
    if (window_ != nullptr) sdl_.DestroyWindow(window_);
}

// Creates the new window before destroying the old one, so a failed shaped window costs nothing:
// the old one and its cached state are still in use.
void RealWindow::Make(bool shaped) {
    asked_ = true;
    SDL_Window* made = nullptr;
    // A shaped window is made at its place when it is first shaped; its place is set before then.
    if (shaped) made = sdl_.CreateShapedWindow("", 0, 0, 1, 1, SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    if (shaped && made == nullptr) {
        // Follow tests this flag, so the attempt is not repeated at each snapshot.
        shapesUnsupported_ = true;  // the window stays a rectangle
        return;
    }
    if (!shaped) made = sdl_.CreateWindow("", origin_.x, origin_.y, 1, 1, SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    // The old window leaves the withdrawal before it is destroyed, so that no other thread is
    // still offered a window that is gone.
    withdrawal_.Hidden(hwnd_);
    if (window_ != nullptr) sdl_.DestroyWindow(window_);
    window_ = made;
    id_ = window_ != nullptr ? sdl_.GetWindowID(window_) : 0;
    // Everything is to be given to the new window.
    shapeable_ = shaped;
    // With these cleared, the next Follow finds every setting different from the fresh window's
    // defaults and the next ShowPixels copies in full. `shaped_` being false also makes
    // FollowShape cut a needed shape again.
    shown_ = copied_ = held_ = iconSet_ = topmost_ = shaped_ = false;
    version_ = 0;
    rect_ = win::RECT{};
    real_ = SDL_Rect{};
    covering_ = false;
    mode_ = WindowMode{};
    title_.clear();
    opacity_ = 1.0f;
}

// The order matters: remaking the window comes first because it forgets all that was set, and
// showing comes last, once size and place are right.
bool RealWindow::Follow(const win::ScreenWindow& shot) {
    const bool keyed = shot.layeredSet && (shot.layeredFlags & win::LWA_COLORKEY) != 0;
    if ((shot.hasRegion || keyed) && !shapeable_ && !shapesUnsupported_) Make(true);
    // Read after the possible Make, which clears `shown_`: a window that was remade counts as
    // newly shown.
    bool around = !shown_;
    if (shot.title != title_) {  // made with an empty title
        title_ = shot.title;
        asked_ = true;
        sdl_.SetWindowTitle(window_, win::Utf8OfLatin1(title_).c_str());
    }
    // `iconSet_` tells a null icon already handed over from one never handed over.
    if (!iconSet_ || shot.icon != icon_) SetIcon(shot.icon);
    if (shot.topmost != topmost_) {
        topmost_ = shot.topmost;
        asked_ = true;
        sdl_.SetWindowAlwaysOnTop(window_, topmost_ ? SDL_TRUE : SDL_FALSE);
    }
    // Alpha 51 gives 0.2 and 255 gives 1.0; without the alpha flag the stored alpha is ignored and
    // the window is opaque.
    const float opacity =
        shot.layeredSet && (shot.layeredFlags & win::LWA_ALPHA) ? static_cast<float>(shot.layeredAlpha) / 255.0f : 1.0f;
    if (opacity != opacity_) {
        opacity_ = opacity;
        asked_ = true;
        sdl_.SetWindowOpacity(window_, opacity_);  // without a compositor the display shows it opaque
    }
    // Where the display put it, until the stand-in window followed.
    if (held_ && shown_ && !shot.fullScreen) return around;
    const DisplayModes::Switch switched = modes_.Follow(window_, shot.fullScreen, mode_);
    if (switched != DisplayModes::Switch::kNone) {
        asked_ = true;
        copied_ = false;
    }
    if (switched == DisplayModes::Switch::kLeft) real_ = SDL_Rect{};  // placed anew
    if (switched == DisplayModes::Switch::kEntered || switched == DisplayModes::Switch::kLeft) around = true;
    SDL_Rect target{origin_.x + shot.rect.left, origin_.y + shot.rect.top, WidthOf(shot.rect), HeightOf(shot.rect)};
    if (shot.fullScreen) sdl_.GetDisplayBounds(0, &target);
    if (WidthOf(shot.rect) != WidthOf(rect_) || HeightOf(shot.rect) != HeightOf(rect_)) copied_ = false;
    bool place = target.x != real_.x || target.y != real_.y || !shown_;
    // In an exclusive mode the window's size is left alone here, and PlaceWindow likewise leaves
    // its position.
    if (!mode_.exclusive && (target.w != real_.w || target.h != real_.h)) {
        asked_ = true;
        sdl_.SetWindowSize(window_, target.w, target.h);
        copied_ = false;  // the window's surface is a new one
        // SDL takes a shaped window off the screen when it is resized, until it is shaped again.
        shapeLost_ = true;
        place = around = true;
    }
    // Stored before PlaceWindow, which takes the position from `real_`.
    rect_ = shot.rect;
    real_ = target;
    covering_ = shot.fullScreen;
    if (place) {
        PlaceWindow();
        around = true;
    }
    if (!shown_) {
        asked_ = true;
        sdl_.ShowWindow(window_);
        // A window manager may place a window anew when it maps it.
        PlaceWindow();
        shown_ = true;
        withdrawal_.Shown(hwnd_, X11WindowOf(window_));
    }
    return around;
}

// Undoes the scaling of CopyPixels. For an 800x600 window shown in a 1440x1080 area starting at x
// 240, display x 960 gives (960 - 240) * 800 / 1440 = 400. A point on the left bar gives a
// negative offset, so it falls outside the window rather than on its edge.
win::POINT RealWindow::StandInPoint(int x, int y) const {
    const int w = WidthOf(rect_), h = HeightOf(rect_);
    if (covering_ && (w != real_.w || h != real_.h) && !mode_.exclusive) {
        const SDL_Rect area = FitKeepingAspect(w, h, real_.w, real_.h);
        x = area.w > 0 ? static_cast<int>(std::int64_t{x - area.x} * w / area.w) : 0;
        y = area.h > 0 ? static_cast<int>(std::int64_t{y - area.y} * h / area.h) : 0;
    }
    return win::POINT{rect_.left + x, rect_.top + y};
}

void RealWindow::HoldAt(const win::RECT& rect) {
    if (WidthOf(rect) != WidthOf(rect_) || HeightOf(rect) != HeightOf(rect_)) copied_ = false;
    rect_ = rect;
    real_ = SDL_Rect{origin_.x + rect.left, origin_.y + rect.top, WidthOf(rect), HeightOf(rect)};
    held_ = true;
}

void RealWindow::PlaceWindow() {
    if (mode_.exclusive) return;
    asked_ = true;
    sdl_.SetWindowPosition(window_, real_.x, real_.y);
}

void RealWindow::Hide() {
    if (!shown_) return;
    // Withdrawn before hiding, as in the destructor, so the entry never outlasts the shown window.
    withdrawal_.Hidden(hwnd_);
    asked_ = true;
    sdl_.HideWindow(window_);
    shown_ = false;
}

void RealWindow::Raise() {
    if (!shown_) return;
    asked_ = true;
    sdl_.RaiseWindow(window_);
}

// The shape is cut after the copy, since the colour key is looked for in the copied pixels, and
// before the update that puts them on the display.
void RealWindow::ShowPixels(const win::ScreenWindow& shot, bool always) {
    if (!shown_) return;
    const bool changed = !copied_ || shot.pixelVersion != version_;
    // Cleared beforehand because the scaled and converted copies do not set it; a value left from
    // an earlier copy would wrongly limit the update to frames.
    copy_.framesOnly = false;
    if (changed) CopyPixels(shot);
    FollowShape(shot, changed);
    if (always || (changed && (!copy_.framesOnly || shapeable_))) {
        ShowAgain();
    } else if (changed && copied_) {
        // Only the frames were read: only their parts go to the display.
        std::vector<SDL_Rect> parts;
        for (const win::RECT& r : copy_.frameRects)
            parts.push_back(SDL_Rect{r.left, r.top, RectWidth(r), RectHeight(r)});
        sdl_.UpdateWindowSurfaceRects(window_, parts.data(), static_cast<int>(parts.size()));
    }
}

void RealWindow::ShowAgain() {
    if (shown_ && copied_) sdl_.UpdateWindowSurface(window_);
}

// Each early return leaves `version_` as it was, so a failed copy is tried again at the next
// ShowPixels.
void RealWindow::CopyPixels(const win::ScreenWindow& shot) {
    SDL_Surface* surface = sdl_.GetWindowSurface(window_);
    if (surface == nullptr) return;
    std::uint64_t version = 0;
    const Uint32 format = surface->format->format;
    const int w = WidthOf(shot.rect), h = HeightOf(shot.rect);
    // A surface made anew (or other pixels put on it) holds nothing of the last copy.
    if (!copied_ || surface->pixels != copiedInto_) copy_.held = false;
    // Stays null after a scaled or converted copy, so a later direct copy does not build on what
    // `copy_` remembers.
    copiedInto_ = nullptr;
    if (covering_ && (w != surface->w || h != surface->h)) {
        // A full-screen window of another size than the display: scaled, its aspect kept.
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        if (pixels.empty() || win::CopyWindowPixels(shot.hwnd, pixels.data(), w, h, w, &version) == 0) return;
        // The picture borrows the memory of `pixels`, so it is freed before that vector goes out
        // of scope.
        SDL_Surface* picture =
            sdl_.CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGB888);
        if (picture == nullptr) return;
        SDL_Rect area = FitKeepingAspect(w, h, surface->w, surface->h);
        sdl_.FillRect(surface, nullptr, 0);  // black bars
        const bool drawn = sdl_.UpperBlitScaled(picture, nullptr, surface, &area) == 0;
        sdl_.FreeSurface(picture);
        if (!drawn) return;
    } else if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
        // The stand-in's pixels are 0x00RRGGBB words: the display's own layout, copied straight in.
        if (win::CopyChangedWindowPixels(shot.hwnd, static_cast<std::uint32_t*>(surface->pixels), surface->w,
                                         surface->h, surface->pitch / 4, &copy_) == 0)
            return;
        version = copy_.version;
        copiedInto_ = surface->pixels;
    } else {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h));
        if (win::CopyWindowPixels(shot.hwnd, pixels.data(), surface->w, surface->h, surface->w, &version) == 0) return;
        sdl_.ConvertPixels(surface->w, surface->h, SDL_PIXELFORMAT_RGB888, pixels.data(), surface->w * 4, format,
                           surface->pixels, surface->pitch);
    }
    version_ = version;
    copied_ = true;
}

// Builds an alpha mask as large as the surface and hands it to SDL. When region and key are both
// gone the mask is wholly opaque, which is how a window made shapeable gets its full rectangle
// back.
void RealWindow::FollowShape(const win::ScreenWindow& shot, bool copied) {
    if (!shapeable_ || !copied_) return;
    const bool keyed = shot.layeredSet && (shot.layeredFlags & win::LWA_COLORKEY) != 0;
    const std::uint32_t key = keyed ? PixelOf(shot.layeredKey) : 0;
    const int w = WidthOf(shot.rect), h = HeightOf(shot.rect);
    const bool same = !shapeLost_ && shaped_ == (shot.hasRegion || keyed) && hasRegion_ == shot.hasRegion &&
                      (!shot.hasRegion || region_ == shot.region) && keyed_ == keyed && key_ == key &&
                      shapeCovering_ == covering_ && shapeWidth_ == w && shapeHeight_ == h;
    // With a key, changed pixels can move the holes even when every setting is the same.
    if (same && !(keyed && copied)) return;
    SDL_Surface* surface = sdl_.GetWindowSurface(window_);
    if (surface == nullptr) return;
    // Opaque (alpha 255) where the screen shows the window: inside its region, and off its key. A
    // full-screen window shown scaled has its region scaled with its pixels; its black bars are
    // its own and stay opaque, since the window covers the display.
    const int width = surface->w, height = surface->h;
    const bool scaled = covering_ && w > 0 && h > 0 && (w != width || h != height);
    const SDL_Rect area = scaled ? FitKeepingAspect(w, h, width, height) : SDL_Rect{0, 0, width, height};
    // Maps a region coordinate into the scaled area: 200 of 800, in an area 1440 wide from x 240,
    // lands at 240 + 200 * 1440 / 800 = 600.
    const auto along = [&](std::int64_t at, int start, int length, int of) {
        return scaled ? start + at * length / of : at;
    };
    std::vector<std::uint32_t> mask(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFF000000u);
    // Clamps to the area, so region rectangles reaching past the window cannot write outside the
    // mask; right and bottom are held at or after left and top, so an inverted one fills nothing.
    const auto fill = [&](std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                          std::uint32_t alpha) {
        const int l = static_cast<int>(std::clamp<std::int64_t>(left, area.x, area.x + area.w));
        const int r = static_cast<int>(std::clamp<std::int64_t>(right, l, area.x + area.w));
        const int t = static_cast<int>(std::clamp<std::int64_t>(top, area.y, area.y + area.h));
        const int b = static_cast<int>(std::clamp<std::int64_t>(bottom, t, area.y + area.h));
        for (int y = t; y < b; ++y)
            std::fill_n(mask.begin() + static_cast<std::ptrdiff_t>(y) * width + l, r - l, alpha);
    };
    if (shot.hasRegion) {
        // All is cut away first and the region's rectangles are then opened, so an empty region
        // leaves nothing of the area visible.
        fill(area.x, area.y, area.x + area.w, area.y + area.h, 0);
        for (const win::RECT& r : shot.region)
            fill(along(r.left, area.x, area.w, w), along(r.top, area.y, area.h, h), along(r.right, area.x, area.w, w),
                 along(r.bottom, area.y, area.h, h), 0xFF000000u);
    }
    const Uint32 format = surface->format->format;
    if (keyed && (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888)) {
        // Runs after the region and can only remove more. It stays inside the area, so a black key
        // does not cut the black bars.
        for (int y = area.y; y < area.y + area.h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const char*>(surface->pixels) +
                                                                     static_cast<std::ptrdiff_t>(y) * surface->pitch);
            for (int x = area.x; x < area.x + area.w; ++x)
                if ((row[x] & 0xFFFFFFu) == key) mask[static_cast<std::size_t>(y) * width + x] = 0;
        }
    }
    SDL_Surface* shape =
        sdl_.CreateRGBSurfaceWithFormatFrom(mask.data(), width, height, 32, width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (shape == nullptr) return;
    SDL_WindowShapeMode mode{};
    mode.mode = ShapeModeBinarizeAlpha;
    // The mask holds just alpha 0 and 255, so the cutoff parts them cleanly.
    mode.parameters.binarizationCutoff = 128;
    asked_ = true;
    const bool cut = sdl_.SetWindowShape(window_, shape, &mode) == 0;
    sdl_.FreeSurface(shape);
    // The shape fields below are written only after a successful cut; until then the comparison
    // above keeps failing and the cut is tried again.
    if (!cut) return;
    // Shaped, SDL puts the window back where it was when it was resized, which need not be its place.
    PlaceWindow();
    shapeLost_ = false;
    shaped_ = shot.hasRegion || keyed;
    hasRegion_ = shot.hasRegion;
    region_ = shot.region;
    keyed_ = keyed;
    key_ = key;
    shapeCovering_ = covering_;
    shapeWidth_ = w;
    shapeHeight_ = h;
}

void RealWindow::SetIcon(win::HICON icon) {
    icon_ = icon;
    // Set even when the handle has no pictures, so such an icon is cleared once and not at each
    // snapshot.
    iconSet_ = true;
    asked_ = true;
    const win::IconPictures pictures = win::GetIconPictures(icon);
    if (pictures.colour == nullptr || pictures.mask == nullptr) {
        sdl_.SetWindowIcon(window_, nullptr);
        return;
    }
    WithIconSurface(sdl_, pictures, [&](SDL_Surface* surface) {
        sdl_.SetWindowIcon(window_, surface);  // SDL keeps a copy
    });
}

}  // namespace orv::platform::desktop
