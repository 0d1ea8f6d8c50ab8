#include "platform/desktop/running_presenter.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/desktop/presenter.h"
#include "platform/win/painting/screen_windows.h"

namespace orv::platform::desktop {
namespace {

// The one presenter of the process and the thread that started it.
struct Running {
    std::unique_ptr<Presenter> presenter;   // touched on `thread` only
    std::atomic<std::thread::id> thread{};  // no thread while none runs; read on any thread
    // The presenter's withdrawal for the other threads, while it runs.
    std::mutex mutex;
    std::shared_ptr<AnyThreadWithdrawal> withdrawal;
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
    std::lock_guard<std::mutex> lock(running.mutex);
    running.withdrawal = running.presenter->Withdrawal();
    return true;
}

void StopPresenter() {
    Running& running = TheRunning();
    if (running.thread.load() != std::this_thread::get_id()) return;
    running.thread = std::thread::id{};  // the ports find none from here on
    {
        std::lock_guard<std::mutex> lock(running.mutex);
        running.withdrawal.reset();
    }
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
        if (Presenter* presenter = RunningPresenter()) {
            presenter->WithdrawEnded();
            return;
        }
        // A window of another thread: its X window goes now, its real window at the next look.
        Running& running = TheRunning();
        std::shared_ptr<AnyThreadWithdrawal> withdrawal;
        {
            std::lock_guard<std::mutex> lock(running.mutex);
            withdrawal = running.withdrawal;
        }
        if (withdrawal != nullptr) withdrawal->Withdraw(win::SnapshotScreenWindows());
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
