#pragma once
// CQuonWnd, the object behind every window the program sees, with its flag words, its program
// callbacks and the kinds of gadget a window hosts.
#include <cstdint>
#include <string>

#include "base/intrusive_list.h"
#include "host/binding/object_header.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/win/win_types.h"

namespace orv::gui {

// Records of the window layer that windows point to; each is defined with its own code.
struct WindowSkin;
struct CQuonFont;
struct WinImage;
struct MenuHolder;
struct DragArea;
struct DrawItem;
class CQuonFindReplace;

// The first flags word of a window.
inline constexpr std::uint16_t kWindowTerminate = 0x0001;     // the window may be destroyed
inline constexpr std::uint16_t kWindowClose = 0x0002;         // the user or the program asked it to close
inline constexpr std::uint16_t kWindowChild = 0x0008;         // the window has a parent
inline constexpr std::uint16_t kWindowAutoClose = 0x0020;     // setting the close flag also sets terminate
inline constexpr std::uint16_t kWindowFrameless = 0x0040;     // caption and border cut away by a region
inline constexpr std::uint16_t kWindowNoBackground = 0x0080;  // erase does not fill the background
inline constexpr std::uint16_t kWindowNoSizeX = 0x0100;       // horizontal resizing forbidden
inline constexpr std::uint16_t kWindowNoSizeY = 0x0200;       // vertical resizing forbidden
inline constexpr std::uint16_t kWindowRestored = 0x0800;      // neither minimised nor maximised
inline constexpr std::uint16_t kWindowNoMoveX = 0x1000;       // horizontal moving forbidden
inline constexpr std::uint16_t kWindowNoMoveY = 0x2000;       // vertical moving forbidden
// 0x4000 and 0x8000 (mouse moved, key logging) are kept in the window's input record
// (services/input/input_state.h).

// The second flags word.
inline constexpr std::uint16_t kWindowNoRaiseOnClick = 0x0004;
inline constexpr std::uint16_t kWindowModal = 0x0008;
inline constexpr std::uint16_t kWindowMaximised = 0x0020;
inline constexpr std::uint16_t kWindowSplitterPane = 0x0040;
inline constexpr std::uint16_t kWindowInSizeMove = 0x0080;
inline constexpr std::uint16_t kWindowSkinOn = 0x0100;
inline constexpr std::uint16_t kWindowSkinHover = 0x0200;
inline constexpr std::uint16_t kWindowShaped = 0x0400;

// Bits of the caption state word that the window procedure keeps; the caption buttons' pressed and
// hot bits and the painter's bits share the word.
inline constexpr std::uint16_t kCaptionActive = 0x0100;  // the skinned caption is drawn active

// What a window hosts.
enum class GadgetKind : std::int32_t {
    None = 0,
    Edit = 1,
    Tree = 2,
    Browser = 3,
    ProgressBar = 4,
    StatusBar = 5,
    Slider = 6,
    Spinner = 7,
    Tab = 8,
    ScrollBar = 9,
    Button = 10,
    DropBox = 11,
    DxWindow = 12,
    Splitter = 13,
    ListBox = 14,
    ToolBar = 15,
    EditAlias = 16,  // no creator makes it; destruction treats it like an edit
    FlashView = 17,
};

// The saved system-button styles every window starts with: system menu, minimise and maximise box.
inline constexpr std::uint32_t kAllSystemButtons = 0xB0000;

using WindowCallback = void (*)(std::uintptr_t window);
// Sees a new placement twice, as the outer rectangle (client 0) and as the client rectangle (client
// 1), in the parent's client coordinates, and may change it.
using WindowModifyCallback = void (*)(std::uintptr_t window, std::int32_t* x, std::int32_t* y, std::int32_t* width,
                                      std::int32_t* height, std::int32_t client);
using WindowMessageHook = void (*)(std::uintptr_t window, std::uint32_t message, std::uintptr_t wParam,
                                   std::intptr_t lParam);

// Every window the program sees: program windows, gadget hosts, DX windows and the hidden main
// window. The program's handle is the object's address. The object deletes itself when its window
// is gone, but never while one of its window-procedure calls is still running: then it is freed
// when the outermost call returns.
class CQuonWnd : public platform::mfc::CFrameWnd {
 public:
    CQuonWnd();
    ~CQuonWnd() override;

    // Destroys the window as the close protocol says: the close flag and callback first, then,
    // when the terminate flag is still set, everything the window holds, its children and the
    // system window. False when the window stays.
    bool DestroyWindow() override;
    platform::win::LRESULT WindowProc(platform::win::UINT message, platform::win::WPARAM wParam,
                                      platform::win::LPARAM lParam) override;
    void PostNcDestroy() override;

    // Whether the window or one of its descendants is inside its window procedure.
    bool IsBusy() const;
    // Brackets a call that must keep the window busy as its own window procedure does (a hosted
    // control's procedure, for one): a kill asked for meanwhile is refused. The end of the outermost
    // call frees the object when its system window went meanwhile (with its parent): touch nothing
    // of it after EndCall.
    void BeginCall() { ++nestingCounter; }
    void EndCall();
    // A click's activation, shared with the gadgets' window procedures. Mode 0: the window's
    // ancestors come to the top of their siblings without being activated, then the window itself.
    // Mode 1: a skinned window (or one without a system menu) whose caption icon holds the screen
    // point (x, y) opens the skin system menu there; true when it did.
    bool OnClickActivate(int mode, int x = 0, int y = 0);
    // Whether the window hosts a docked status bar or tool bar.
    bool IsBarHost() const { return gadgetKind == GadgetKind::StatusBar || gadgetKind == GadgetKind::ToolBar; }
    // The outer height of the tool-bar host docked in the window; 0 without one.
    int GetToolBarHeight() const;
    // The outer height of the status-bar host docked in the window; 0 without one.
    int GetStatusBarHeight() const;
    // Whether the handle check may take the window (the header still stands).
    bool IsLive() const { return header.tag() == host::HandleType::Window; }
    std::uintptr_t Handle() const { return reinterpret_cast<std::uintptr_t>(this); }

    host::ObjectHeader header{host::HandleType::Window, this};  // tag 69 and self; 0 once destruction began

    std::string name;  // SetWindowName, at most 255 characters
    std::uint16_t flags = kWindowRestored | kWindowAutoClose;
    std::uint16_t moreFlags = 0;
    std::uint16_t captionState = 0;
    std::uint32_t savedSystemButtons = 0;
    WindowSkin* skin = nullptr;
    CQuonFont* titleFont = nullptr;
    std::string titleText;
    std::uint32_t backgroundColour = 0xFFFFFF;
    WinImage* backgroundImage = nullptr;
    std::int16_t backgroundImageMode = 0;
    WinImage* cursorImage = nullptr;
    std::int16_t edgeDrag = 0;
    WinImage* iconImage = nullptr;
    CQuonWnd* parent = nullptr;
    std::int16_t transparencyLevel = 0;
    MenuHolder* menuBar = nullptr;
    DragArea* draggedArea = nullptr;
    void* hostedControl = nullptr;
    GadgetKind gadgetKind = GadgetKind::None;
    std::int32_t redrawOffCount = 0;
    CQuonFindReplace* findReplace = nullptr;
    void* themeHandle = nullptr;
    platform::win::HWND adoptedHandle = nullptr;
    WindowCallback closeCallback = nullptr;
    WindowCallback restoreCallback = nullptr;
    WindowCallback minimiseCallback = nullptr;
    WindowCallback maximiseCallback = nullptr;
    WindowModifyCallback modifyCallback = nullptr;
    WindowMessageHook messageHook = nullptr;
    std::uintptr_t customData = 0;
    std::int16_t nestingCounter = 0;
    ListNode<CQuonWnd> windowListNode;  // in the global window list (top-level windows)
    IntrusiveList<DrawItem> drawItems;
    IntrusiveList<CQuonWnd> children;
    ListNode<CQuonWnd> childNode;  // in the parent's children list
    IntrusiveList<CQuonWnd> bars;  // docked status-bar and tool-bar hosts
    ListNode<CQuonWnd> barNode;    // in the parent's bar list
    IntrusiveList<DragArea> dragAreas;

 private:
    // The message table: what the window does with a message, then the default processing.
    platform::win::LRESULT Dispatch(platform::win::UINT message, platform::win::WPARAM wParam,
                                    platform::win::LPARAM lParam);

    bool freeWhenIdle_ = false;  // the system window is gone; free the object when the last call returns
};

// The window a handle names, or null for a handle that is not a live window. Never reads memory at
// an unknown address.
CQuonWnd* WindowFromHandle(std::uintptr_t handle);

}  // namespace orv::gui
