#pragma once
// The window images as the window layer and the tray icons hold them: an image that is no longer
// live counts as none (a holder can outlive the image's kill at shutdown, and commands pass images
// on unchecked). Shared by the ports of both layers.
#include "platform/win/win_types.h"

namespace orv::gui {
struct WinImage;
}  // namespace orv::gui

namespace orv::runtime {

void HoldLiveImage(gui::WinImage* image);
void ReleaseLiveImage(gui::WinImage* image);
platform::win::HICON LiveImageIcon(gui::WinImage* image);

}  // namespace orv::runtime
