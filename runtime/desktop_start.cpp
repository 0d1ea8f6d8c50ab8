/*
 * Links the presenter to the window system and then the clipboard, and unlinks them in reverse,
 * going by the running presenter to tell whether there is anything to undo.
 */
#include "runtime/desktop_start.h"

#include "platform/clipboard/desktop_sharing.h"
#include "platform/desktop/desktop_choice.h"
#include "platform/desktop/running_presenter.h"
#include "platform/win/messages/display_ports.h"

namespace orv::runtime {

void StartDesktop() {
    if (platform::desktop::ChooseDesktop() != platform::desktop::DesktopChoice::kPresenter) return;
    // A failed start returns before either port is set, so the headless fallbacks stay.
    if (!platform::desktop::StartPresenter()) return;
    platform::win::SetDisplayPorts(platform::desktop::PresenterPorts());
    platform::clipboard::ShareWithDesktop(platform::desktop::DesktopClipboardPort());
}

void StopDesktop() {
    if (platform::desktop::RunningPresenter() == nullptr) return;
    // Both ports are reset before the presenter stops, so neither still leads to it afterwards.
    platform::clipboard::ShareWithDesktop(platform::clipboard::DesktopClipboard{});
    platform::win::SetDisplayPorts(platform::win::DisplayPorts{});
    platform::desktop::StopPresenter();
}

}  // namespace orv::runtime
