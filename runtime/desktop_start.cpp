#include "runtime/desktop_start.h"

#include "platform/clipboard/desktop_sharing.h"
#include "platform/desktop/desktop_choice.h"
#include "platform/desktop/desktop_clipboard.h"
#include "platform/desktop/presenter.h"
#include "platform/win/messages/display_ports.h"

namespace orv::runtime {

void StartDesktop() {
    if (platform::desktop::ChooseDesktop() != platform::desktop::DesktopChoice::kPresenter) return;
    if (!platform::desktop::StartPresenter()) return;
    platform::win::SetDisplayPorts(platform::desktop::PresenterPorts());
    platform::clipboard::ShareWithDesktop(platform::desktop::DesktopClipboardPort());
}

}  // namespace orv::runtime
