// The ports of the window layer: its images, skins, menus, gadgets and DX windows, and the 3D fonts'
// text metrics; the windows' find and replace boxes.
#include "geometry/fonts3d/font3d.h"
#include "gui/dialogs/quon_find_replace.h"
#include "gui/fonts/font_ports.h"
#include "gui/gadgets/hosting/gadget_links.h"
#include "gui/gadgets/splitter/quon_splitter.h"
#include "gui/images/bitmap_pixels.h"
#include "gui/images/draw_image.h"
#include "gui/images/draw_items.h"
#include "gui/images/win_image.h"
#include "gui/menus/menu_item.h"
#include "gui/menus/menu_item_state.h"
#include "gui/menus/menu_painting.h"
#include "gui/menus/menu_windows.h"
#include "gui/skin/caption_buttons.h"
#include "gui/skin/skin_painter.h"
#include "gui/skin/window_skin.h"
#include "gui/windows/objects/quon_wnd.h"
#include "gui/windows/window_ports.h"
#include "render/facade/windows/dx_window_record.h"
#include "render/facade/windows/dx_windows.h"
#include "runtime/live_images.h"
#include "runtime/port_wiring.h"

namespace orv::runtime {

namespace {

// Looks the pointer up as a handle value without dereferencing it, so a stale pointer can be
// passed in. The image ports below go through this lookup first and work only with its result,
// where null means that the image is no longer live.
gui::WinImage* LiveImage(gui::WinImage* image) {
    return gui::WinImageFromHandle(reinterpret_cast<std::uintptr_t>(image));
}

// The cast and the dereference are unchecked: call this only for a window that hosts a DX window,
// while hostedControl is set. For a host of a gadget the pointer has another type.
render::facade::DXWindowRecord& HostedDxWindow(gui::CQuonWnd& window) {
    return *static_cast<render::facade::DXWindowRecord*>(window.hostedControl);
}

// Copies the colours row by row from y = 0, so the pixel at (x, y) lands at index y * width + x:
// in an image 4 wide and 2 high, (1, 1) is entry 5 of 8. An image that is not live gives the
// default, empty result.
gui::ImagePixels ReadImagePixels(gui::WinImage* image) {
    gui::WinImage* found = LiveImage(image);
    gui::ImagePixels pixels;
    if (found == nullptr) return pixels;
    pixels.width = gui::GetWidth(found);
    pixels.height = gui::GetHeight(found);
    gui::DibView view;
    // The view's size must match the size the image reports, or the index rule would not hold for
    // the width handed back. On a mismatch, or when the view cannot attach, the result keeps width
    // and height but has no colours, so readers must check the colours before indexing.
    if (!view.Attach(&found->dib) || view.Width() != pixels.width || view.Height() != pixels.height) return pixels;
    for (std::int32_t y = 0; y < view.Height(); ++y)
        for (std::int32_t x = 0; x < view.Width(); ++x) pixels.colours.push_back(view.GetPixel(x, y));
    return pixels;
}

// Translates the window layer's plain mode numbers into the image code's draw flags: 1 tiles, 2
// draws at natural size, and any other value, 0 included, stretches to the area. An image that is
// not live draws nothing.
void DrawImageInRect(gui::WinImage* image, platform::win::HDC dc, const platform::win::RECT& area,
                     const platform::win::RECT& clip, std::int32_t mode, bool masked, platform::win::COLORREF mask) {
    gui::WinImage* live = LiveImage(image);
    if (live == nullptr) return;
    gui::DrawImageParams params;
    params.dc = dc;
    params.target = area;
    params.clip = clip;
    params.mode = static_cast<std::uint32_t>(mode == 1   ? gui::kDrawTile
                                             : mode == 2 ? gui::kDrawNatural
                                                         : gui::kDrawStretch);
    // Transparency is a flag added to the chosen mode, so it combines with tiling, natural size
    // and stretching alike. The mask colour is passed on in either case.
    if (masked) params.mode |= gui::kDrawTransparent;
    params.transparentColour = mask;
    gui::DrawWinImageInRectFromImage(live, params);
}

}  // namespace

// Takes a reference only when the lookup finds the image; otherwise the call has no effect and the
// holder is not told.
void HoldLiveImage(gui::WinImage* image) {
    if (gui::WinImage* live = LiveImage(image)) live->AddRef();
}

// ReleaseRef is static and gets the lookup's result as it is, so the case of an image that is no
// longer live reaches it as null.
void ReleaseLiveImage(gui::WinImage* image) { gui::WinImage::ReleaseRef(LiveImage(image)); }

// Null covers both an image that is no longer live and one without an icon form. The icon handle
// still belongs to the image, so it is good only while the image is held.
platform::win::HICON LiveImageIcon(gui::WinImage* image) {
    const gui::WinImage* icon = gui::GetForm(LiveImage(image), gui::ImageForm::Icon);
    return icon != nullptr ? icon->Icon() : nullptr;
}

// Fills one table for windows and one for fonts, each started from its fallbacks and handed over
// once at the end. A member has to be assigned before its table's Set call to take effect.
void FillGuiPorts() {
    gui::WindowPorts windows;
    // The find and replace box, the skin block and the menu bar go with their window.
    windows.releaseWindowHoldings = [](gui::CQuonWnd& window) {
        gui::DestroyFindReplaceBox(window);
        gui::DestroyWindowSkin(window);
        gui::DetachWindowMenu(window);
    };
    windows.killWindowDrawItems = [](gui::CQuonWnd& window) { gui::KillWindowDrawItems(&window); };
    // A host holds a DX window or a gadget.
    windows.destroyHostedControl = [](gui::CQuonWnd& window) {
        // The gadget kind tells what hostedControl points to, so it must be tested before the
        // cast. Kinds other than DxWindow go to the gadget code.
        if (window.gadgetKind == gui::GadgetKind::DxWindow)
            render::facade::DestroyDXWindow(static_cast<render::facade::DXWindowRecord*>(window.hostedControl));
        else
            gui::DestroyHostedGadget(window);
    };
    windows.hostedControlWindow = &gui::HostedGadgetWindow;
    windows.notifyGadget = &gui::NotifyGadget;
    windows.placeSplitterRoot = &gui::PlaceSplitterRootPane;
    windows.layoutSplitter = &gui::LayoutSplitterOfHost;
    windows.repaintSkinnedFrame = [](gui::CQuonWnd& window) { gui::RequestSkinFrameRepaint(window); };
    windows.paintSkinnedFrame = [](gui::CQuonWnd& window, platform::win::HDC dc, platform::win::HRGN region) {
        gui::PaintSkinFrame(window, dc, region);
    };
    windows.trackSkinCaptionButtons = [](std::int32_t kind) { gui::TrackCaptionButtons(kind); };
    windows.holdImage = &HoldLiveImage;
    windows.releaseImage = &ReleaseLiveImage;
    // The general handle member may be cast to a cursor only because the cursor form was asked
    // for; a missing form gives null.
    windows.imageCursor = [](gui::WinImage* image) -> platform::win::HCURSOR {
        const gui::WinImage* cursor = gui::GetForm(LiveImage(image), gui::ImageForm::Cursor);
        return cursor != nullptr ? static_cast<platform::win::HCURSOR>(cursor->handle) : nullptr;
    };
    windows.imageIcon = &LiveImageIcon;
    windows.imageHasBitmap = [](gui::WinImage* image) {
        return gui::GetForm(LiveImage(image), gui::ImageForm::Bitmap) != nullptr;
    };
    // Null means no live image or no bitmap form, the same cases in which imageHasBitmap answers
    // false.
    windows.imageBitmap = [](gui::WinImage* image) -> platform::win::HBITMAP {
        const gui::WinImage* bitmap = gui::GetForm(LiveImage(image), gui::ImageForm::Bitmap);
        return bitmap != nullptr ? bitmap->Bitmap() : nullptr;
    };
    windows.drawImageInRect = &DrawImageInRect;
    windows.readImagePixels = &ReadImagePixels;
    windows.resizeDxWindow = [](gui::CQuonWnd& window) { render::facade::ResizeDXWindow(HostedDxWindow(window)); };
    // Changes the one inactive bit and leaves the record's other flags as they are, so repeating a
    // call with the same value does no harm.
    windows.setDxWindowInactive = [](gui::CQuonWnd& window, bool inactive) {
        render::facade::DXWindowRecord& record = HostedDxWindow(window);
        if (inactive)
            record.flags |= render::facade::kDxInactive;
        else
            record.flags &= ~render::facade::kDxInactive;
    };
    windows.fullScreenDxWindow = &render::facade::FullScreenDXWindowObject;
    // An item that is no longer live does nothing.
    windows.runMenuItemCommand = [](gui::MenuItem* item) {
        if (gui::MenuItem* found = gui::MenuItemFromHandle(reinterpret_cast<std::uintptr_t>(item)))
            gui::RunMenuItemCommand(*found);
    };
    // The window is not needed: the system's structure carries the device context, the rectangle
    // and the item's own data.
    windows.drawOwnerDrawnMenuItem = [](gui::CQuonWnd&, platform::win::DRAWITEMSTRUCT& item) {
        gui::DrawOwnerDrawnMenuItem(item);
    };
    // The structure is passed on by non-const reference because the system reads the measured
    // width and height back from it.
    windows.measureOwnerDrawnMenuItem = [](gui::CQuonWnd&, platform::win::MEASUREITEMSTRUCT& item) {
        gui::MeasureOwnerDrawnMenuItem(item);
    };
    windows.reportFindReplace = &gui::ReportFindReplace;
    windows.destroyFindReplaceBox = &gui::DestroyFindReplaceBox;
    gui::SetWindowPorts(windows);

    // Text measured in a GUI font with a glyph table: the 3D font's metrics.
    gui::FontPorts fonts;
    // A font that is not a 3D font measures 0, and null text is measured as an empty string. The
    // height port below follows the same rules.
    fonts.font3DTextWidth = [](const gui::CQuonFont& font, const char* text) -> std::int32_t {
        const geometry::CQuonFont3D* font3D = geometry::AsFont3D(font);
        return font3D != nullptr ? geometry::GetFont3DTextWidth(*font3D->metrics, text != nullptr ? text : "") : 0;
    };
    fonts.font3DTextHeight = [](const gui::CQuonFont& font, const char* text) -> std::int32_t {
        const geometry::CQuonFont3D* font3D = geometry::AsFont3D(font);
        return font3D != nullptr ? geometry::GetFont3DTextHeight(*font3D->metrics, text != nullptr ? text : "") : 0;
    };
    gui::SetFontPorts(fonts);
}

}  // namespace orv::runtime
