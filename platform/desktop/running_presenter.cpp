#include "platform/desktop/running_presenter.h"

#include <atomic>
#include <memory>
#include <thread>

#include "platform/desktop/presenter.h"

namespace orv::platform::desktop {
namespace {

// The one presenter of the process and the thread that started it.
struct Running {
    std::unique_ptr<Presenter> presenter;   // touched on `thread` only
    std::atomic<std::thread::id> thread{};  // no thread while none runs; read on any thread
};

Running& TheRunning() {
    static Running running;
    return running;
}

}  // namespace

bool StartPresenter() {
    Running& running = TheRunning();
    if (running.thread.load() != std::thread::id{}) return true;
    running.presenter = Presenter::Start();
    if (running.presenter == nullptr) return false;
    running.thread = std::this_thread::get_id();
    return true;
}

void StopPresenter() {
    Running& running = TheRunning();
    if (running.thread.load() != std::this_thread::get_id()) return;
    running.thread = std::thread::id{};  // the ports find none from here on
    running.presenter.reset();
}

Presenter* RunningPresenter() {
    Running& running = TheRunning();
    return running.thread.load() == std::this_thread::get_id() ? running.presenter.get() : nullptr;
}

win::DisplayPorts PresenterPorts() {
    win::DisplayPorts ports;
    ports.idle = [] {
        if (Presenter* presenter = RunningPresenter()) presenter->PresentChanges();
    };
    ports.input = [] {
        Presenter* presenter = RunningPresenter();
        return presenter != nullptr && presenter->TakeInput();
    };
    ports.interactive = [] { return TheRunning().thread.load() != std::thread::id{}; };
    ports.withdraw = [] {
        if (Presenter* presenter = RunningPresenter()) presenter->WithdrawEnded();
    };
    return ports;
}

clipboard::DesktopClipboard DesktopClipboardPort() {
    clipboard::DesktopClipboard port;
    port.offer = [](const std::string& text) {
        Presenter* presenter = RunningPresenter();
        return presenter != nullptr && presenter->OfferText(text);
    };
    port.read = [](std::string* text) {
        Presenter* presenter = RunningPresenter();
        return presenter != nullptr && presenter->ReadText(text);
    };
    return port;
}

}  // namespace orv::platform::desktop
