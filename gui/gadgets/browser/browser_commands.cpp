// The browser commands. A window that hosts no browser does nothing: the navigation commands
// return 0 and the text commands leave the text result unwritten.
#include "gen/commands/gadget_browser.h"
#include "gui/gadgets/browser/quon_browser.h"
#include "gui/gadgets/hosting/gadget_commands.h"

namespace orv::cmd {

using namespace orv::gui;

namespace {

std::uintptr_t HandleOf(CQuonWnd* window) { return window != nullptr ? window->Handle() : 0; }

// The shared shape of the navigation commands: find the browser, run the given call on it and
// bring its result to 32 bits. The call runs only when a browser was found, which is why the
// lambdas take a reference and need no null test of their own.
template <class Call>
std::int32_t Status(std::uintptr_t browser, Call call) {
    CQuonBrowser* b = GetBrowserGadget(browser);
    return b != nullptr ? static_cast<std::int32_t>(call(*b)) : 0;
}

}  // namespace

std::uintptr_t MakeBrowserWindow(std::int32_t width, std::int32_t height, std::uintptr_t parent, std::int32_t style) {
    return HandleOf(CreateBrowserGadgetSized(width, height, parent, style));
}
std::uintptr_t MakeBrowserWindowEx(void* record) {
    return HandleOf(CreateBrowserGadget(static_cast<const WindowCreationRecord*>(record)));
}

void SetBrowserLocation(std::uintptr_t browser, const char* location) {
    // BrowserAddressOf first turns a plain path into an address, so both forms can be passed. Its
    // temporary string lives until the end of the statement, which keeps the c_str() pointer valid
    // throughout Navigate2.
    if (CQuonBrowser* b = GetBrowserGadget(browser)) b->Navigate2(BrowserAddressOf(location).c_str());
}
void GetBrowserLocationName(char** result, std::uintptr_t browser) {
    // GiveGadgetText is not reached without a browser, so the caller should set its result to a
    // known value beforehand to be able to tell the cases apart.
    if (CQuonBrowser* b = GetBrowserGadget(browser)) GiveGadgetText(result, b->GetLocationName());
}
void GetBrowserLocationURL(char** result, std::uintptr_t browser) {
    if (CQuonBrowser* b = GetBrowserGadget(browser)) GiveGadgetText(result, b->GetLocationURL());
}

std::int32_t SetBrowserBack(std::uintptr_t browser) {
    return Status(browser, [](CQuonBrowser& b) { return b.GoBack(); });
}
std::int32_t SetBrowserForward(std::uintptr_t browser) {
    return Status(browser, [](CQuonBrowser& b) { return b.GoForward(); });
}
std::int32_t SetBrowserHome(std::uintptr_t browser) {
    return Status(browser, [](CQuonBrowser& b) { return b.GoHome(); });
}
std::int32_t SetBrowserSearch(std::uintptr_t browser) {
    return Status(browser, [](CQuonBrowser& b) { return b.GoSearch(); });
}
std::int32_t SetBrowserRefresh(std::uintptr_t browser) {
    return Status(browser, [](CQuonBrowser& b) { return b.Refresh(); });
}
std::int32_t SetBrowserStop(std::uintptr_t browser) {
    return Status(browser, [](CQuonBrowser& b) { return b.Stop(); });
}

}  // namespace orv::cmd
