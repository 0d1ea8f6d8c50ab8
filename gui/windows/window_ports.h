#pragma once
// What the window layer asks of the parts of the GUI built on it (window images, skins, menus,
// gadgets, the find and replace box) and of the DX windows, which the render devices keep. Each
// member starts as the fallback that describes "not present": nothing held or drawn, no forms, no
// sizes, nothing to tear down, no full-screen DX window. The runtime fills the members once when it
// assembles the engine (runtime/ports_gui.cpp). Window images and menu items are passed as their
// records, which those parts define; the window layer only passes them on. The skins and menus,
// which sit on the window layer, reach the window images through these ports too.
#include <cstdint>
#include <vector>

#include "platform/win/messages/control_notifications.h"
#include "platform/win/win_types.h"

namespace orv::gui {

class CQuonWnd;
class Gadget;
struct MenuItem;
struct WinImage;

// What a gadget's control reported to the window that hosts it, for the gadget to act on.
enum class GadgetEvent {
    EditChanged,        // the edit's text changed: unless the edit is locked, its auto-format rules run,
                        // its change callback is called with (window, 0) and the line count is stored
    ButtonClicked,      // the button's hit count grows by one and its callback is called with the window
    SelectionChanged,   // the drop box's or list box's callback is called with the window
    ToolBarClicked,     // the tool bar's button of the command ID the notice names counts a hit and calls
                        // its callback
    TreeReturn,         // the tree's selection handler runs
    ScrollBarScrolled,  // the scroll bar's callback is called with the window
    ScrollBarShown,     // the scroll bar takes its stored position again
};

// The user's action in a find and replace box: 1 find next, 2 replace, 3 replace all; the texts
// (the replace text only for the replacing actions, else null) and the options.
struct FindReplaceReport {
    std::int32_t action = 0;
    const char* findText = nullptr;
    const char* replaceText = nullptr;
    bool searchDown = true;
    bool matchCase = false;
    bool wholeWord = false;
};

// A window image's size and, when it has its 24-bit pixel copy, the COLORREF of each pixel, row
// after row from the top (empty without the copy).
struct ImagePixels {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> colours;
};

struct WindowPorts {
    // A window's destruction: its find and replace box, skin block and menu go (the window layer
    // gives back its title font and its images itself); the control it hosts (a gadget of its
    // gadget kind, or a DX window) is torn down; its draw items are unlinked and destroyed.
    void (*releaseWindowHoldings)(CQuonWnd& window) = [](CQuonWnd&) {};
    void (*destroyHostedControl)(CQuonWnd& window) = [](CQuonWnd&) {};
    void (*killWindowDrawItems)(CQuonWnd& window) = [](CQuonWnd&) {};
    // The system window of the control the window hosts; null for none.
    platform::win::HWND (*hostedControlWindow)(CQuonWnd& window) = [](CQuonWnd&) -> platform::win::HWND {
        return nullptr;
    };

    // Skins: the skinned frame repainted, or painted into the window DC with what it painted taken out
    // of the region (screen coordinates), which the default frame painting then gets; and the window
    // procedure's mouse move (kind 0), left press in a frame (1) or left release (2), which the
    // skinned caption buttons and the hover marks follow.
    void (*repaintSkinnedFrame)(CQuonWnd& window) = [](CQuonWnd&) {};
    void (*paintSkinnedFrame)(CQuonWnd& window, platform::win::HDC dc,
                              platform::win::HRGN region) = [](CQuonWnd&, platform::win::HDC, platform::win::HRGN) {};
    void (*trackSkinCaptionButtons)(std::int32_t kind) = [](std::int32_t) {};

    // Window images. A use taken keeps the image; an image whose kill waits goes with its last use.
    // An image that is no longer live counts as none.
    void (*holdImage)(WinImage* image) = [](WinImage*) {};
    void (*releaseImage)(WinImage* image) = [](WinImage*) {};
    // The image's cursor, icon and bitmap forms; null for an image without that form.
    platform::win::HCURSOR (*imageCursor)(WinImage* image) = [](WinImage*) -> platform::win::HCURSOR {
        return nullptr;
    };
    platform::win::HICON (*imageIcon)(WinImage* image) = [](WinImage*) -> platform::win::HICON { return nullptr; };
    bool (*imageHasBitmap)(WinImage* image) = [](WinImage*) { return false; };
    platform::win::HBITMAP (*imageBitmap)(WinImage* image) = [](WinImage*) -> platform::win::HBITMAP {
        return nullptr;
    };
    // Draws the image's bitmap form over the area of the DC, cut to clip: mode 1 tiled, 2 once at
    // natural size at the area's top-left, anything else stretched to the area; with masked, pixels of
    // the mask colour are left out.
    void (*drawImageInRect)(WinImage* image, platform::win::HDC dc, const platform::win::RECT& area,
                            const platform::win::RECT& clip, std::int32_t mode, bool masked,
                            platform::win::COLORREF mask) = [](WinImage*, platform::win::HDC,
                                                               const platform::win::RECT&, const platform::win::RECT&,
                                                               std::int32_t, bool, platform::win::COLORREF) {};
    // The image's size and pixel colours (ImagePixels); all zero and empty without an image.
    ImagePixels (*readImagePixels)(WinImage* image) = [](WinImage*) { return ImagePixels{}; };

    // DX windows: the window hosts one (gadget kind 12). A size change makes its swap chain and depth
    // surface follow the new client size (unless the device is being reset) and its viewports are
    // recomputed; an activation change sets (true) or clears its inactive bit. The window object of
    // the DX window that has the display in full-screen mode, 0 when none.
    void (*resizeDxWindow)(CQuonWnd& window) = [](CQuonWnd&) {};
    void (*setDxWindowInactive)(CQuonWnd& window, bool inactive) = [](CQuonWnd&, bool) {};
    std::uintptr_t (*fullScreenDxWindow)() = []() -> std::uintptr_t { return 0; };

    // Menus: a chosen item (an auto-check item toggles its check mark, its hit count grows by one and
    // its callback is called with the item under the callback guard; an item that is no longer live
    // does nothing), and an owner-drawn item of a skinned menu drawn as its DRAWITEMSTRUCT asks and
    // measured into its MEASUREITEMSTRUCT.
    void (*runMenuItemCommand)(MenuItem* item) = [](MenuItem*) {};
    void (*drawOwnerDrawnMenuItem)(CQuonWnd& window, platform::win::DRAWITEMSTRUCT& item) =
        [](CQuonWnd&, platform::win::DRAWITEMSTRUCT&) {};
    void (*measureOwnerDrawnMenuItem)(CQuonWnd& window, platform::win::MEASUREITEMSTRUCT& item) =
        [](CQuonWnd&, platform::win::MEASUREITEMSTRUCT&) {};

    // Gadgets: what a control reported to the window, for the gadget it names (the object of its GUI
    // ID or the window's hosted control, when the ID's kind or the window's gadget kind says it is a
    // gadget), with the item the report names (a tool bar button's command ID; 0 for the others).
    void (*notifyGadget)(CQuonWnd& window, GadgetEvent event, Gadget* gadget,
                         std::intptr_t item) = [](CQuonWnd&, GadgetEvent, Gadget*, std::intptr_t) {};

    // Splitter hosts (gadget kind 13): the host's client area is about to become width x height (the
    // splitter places its root pane as it sees fit), or the host was maximised or restored (the
    // panes are spread out again over width x height).
    void (*placeSplitterRoot)(CQuonWnd& host, std::int32_t width, std::int32_t height) = [](CQuonWnd&, std::int32_t,
                                                                                            std::int32_t) {};
    void (*layoutSplitter)(CQuonWnd& host, std::int32_t width, std::int32_t height) = [](CQuonWnd&, std::int32_t,
                                                                                         std::int32_t) {};

    // The find and replace box: the user acted in it (its result state is reset and filled from the
    // report, then its callback is called with the window), or it ended and is destroyed.
    void (*reportFindReplace)(CQuonWnd& window, const FindReplaceReport& report) = [](CQuonWnd&,
                                                                                      const FindReplaceReport&) {};
    void (*destroyFindReplaceBox)(CQuonWnd& window) = [](CQuonWnd&) {};
};

const WindowPorts& GetWindowPorts();
// Installs the ports; WindowPorts{} puts the fallbacks back.
void SetWindowPorts(const WindowPorts& ports);

}  // namespace orv::gui
