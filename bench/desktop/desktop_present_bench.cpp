// Presenting a DX window's frames on a real display (run it under Xvfb, on a screen of at least
// 1920 x 1080: `xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/desktop_present_bench`): the
// engine, started as a program starts (the presenter and its input), presents frames of an
// 800 x 600 DX window whose pixels are drawn already (its viewport hidden after a few drawn
// frames, so a frame step draws nothing and presents the back buffer that holds an earlier frame),
// and the desktop presenter, when the message queue is found empty, reads each frame back into its
// real window's memory and puts it on the display; against a plain SDL program's loop that copies
// the same pixels into its window, puts them on the display and takes its window's events, as
// every SDL program does each frame. The same at 1920 x 1080. The plain window is the size of the
// engine's whole window (its 800 x 600 client area with the caption and frame around it, which the
// presenter shows too). Both windows lie at the screen's top-left corner, one at a time. Each side
// puts a few frames on the display before its timing starts. Wall clock.
//
// Beside it, with no goal: frames drawn and presented (each frame step clears the viewport, which
// the plain loop has no counterpart of), and the presenter's share of those frames (its work when
// the queue is found empty, timed inside the frame). The repetitions run interleaved
// (bench/interleaved_main.cpp).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "bench/summary_lines.h"
#include "gui/windows/objects/main_window.h"
#include "gui/windows/objects/quon_wnd.h"
#include "host/app/state/host_state.h"
#include "host/threads/program_threads.h"
#include "platform/desktop/presenter.h"
#include "platform/desktop/running_presenter.h"
#include "platform/sdl/sdl_video_functions.h"
#include "platform/win/input/input_injection.h"
#include "platform/win/messages/display_ports.h"
#include "platform/win/painting/painting.h"
#include "platform/win/placement/window_placement.h"
#include "runtime/desktop_start.h"
#include "runtime/engine_assembly.h"
#include "tests/support/engine/bound_table.h"

namespace {

using namespace orv;

const bool kRatios = bench::AddRatioLine({"presenting 800 x 600 / plain SDL upload", "Present800_Engine",
                                          "Present800_PlainSdl", 1.25}) &&
                     bench::AddRatioLine({"presenting 1920 x 1080 / plain SDL upload", "Present1080_Engine",
                                          "Present1080_PlainSdl", 1.25}) &&
                     bench::AddRatioLine({"drawing and presenting 800 x 600 / plain SDL upload", "Draw800_Engine",
                                          "Present800_PlainSdl", 0}) &&
                     bench::AddRatioLine({"drawing and presenting 1920 x 1080 / plain SDL upload", "Draw1080_Engine",
                                          "Present1080_PlainSdl", 0}) &&
                     bench::AddRatioLine({"the presenter's share of a drawn frame, 800 x 600 / plain SDL upload",
                                          "Show800_Engine", "Present800_PlainSdl", 0}) &&
                     bench::AddRatioLine({"the presenter's share of a drawn frame, 1920 x 1080 / plain SDL upload",
                                          "Show1080_Engine", "Present1080_PlainSdl", 0});

// Frames put on the display before the timing starts: a new window's first frames set up its
// shared memory with the display.
constexpr int kWarmUpFrames = 5;

// The engine with the presenter on the display, started once.
struct Desktop {
    bool ready = false;
    test::BoundTable bound{host::kBindQuietProbes};
    client::CommandCells cmd = bound.Cells();
    const platform::sdl::SdlVideoFunctions* sdl = nullptr;

    Desktop() {
        runtime::StartDesktop();
        if (platform::desktop::RunningPresenter() == nullptr) return;
        runtime::AssembleEngine();
        host::InitThreads();
        host::Host().mainWindow = gui::CreateMainWindow();
        host::Host().shutdownOnNoWindows = false;
        host::Host().mainThread = std::this_thread::get_id();
        cmd.SetWindowsCenterAtCreation(0);
        cmd.Set3DTweening(0);  // every step draws a frame
        sdl = platform::sdl::SdlVideo(nullptr);
        ready = sdl != nullptr;
    }
};

Desktop& TheDesktop() {
    static Desktop desktop;
    return desktop;
}

// A DX window of the size, at the screen's left edge, with a frame drawn and shown.
struct EngineWindow {
    std::uintptr_t window = 0;
    platform::win::HWND hwnd = nullptr;
    EngineWindow(int width, int height) {
        Desktop& d = TheDesktop();
        window = d.cmd.MakeWindowDX(width, height, 32, 0, 0, 0);
        d.cmd.SetWindowPosX(window, 0, 0);
        d.cmd.SetWindowPosY(window, 0, 0);
        d.cmd.SetViewportColor(d.cmd.GetDefaultViewport(window), 0x336699);
        hwnd = reinterpret_cast<platform::win::HWND>(d.cmd.GetWindowHWND(window));
        Frame();
    }
    ~EngineWindow() { TheDesktop().cmd.KillWindow(window); }
    void Frame() { TheDesktop().cmd.Sync(1, 0, 0); }
};

// A plain SDL window of the size of the engine's whole window, where it lies, with that window's
// pixels.
struct PlainWindow {
    SDL_Window* window = nullptr;
    std::vector<std::uint32_t> pixels;
    int width = 0, height = 0;
    explicit PlainWindow(platform::win::HWND frameOf) {
        platform::win::RECT whole{};
        platform::win::GetWindowRect(frameOf, &whole);
        const int w = whole.right - whole.left, h = whole.bottom - whole.top;
        width = w, height = h;
        const platform::sdl::SdlVideoFunctions& sdl = *TheDesktop().sdl;
        window = sdl.CreateWindow("plain", 0, 0, w, h, SDL_WINDOW_BORDERLESS);
        pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        platform::win::CopyWindowPixels(frameOf, pixels.data(), w, h, w, nullptr);
    }
    ~PlainWindow() { TheDesktop().sdl->DestroyWindow(window); }
    void Frame() {
        const platform::sdl::SdlVideoFunctions& sdl = *TheDesktop().sdl;
        SDL_Surface* surface = sdl.GetWindowSurface(window);
        for (int y = 0; y < height && y < surface->h; ++y)
            std::memcpy(static_cast<char*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                        pixels.data() + static_cast<std::size_t>(y) * width, sizeof(std::uint32_t) * width);
        sdl.UpdateWindowSurface(window);
        SDL_Event event;
        while (sdl.PollEvent(&event) != 0) {
        }
    }
};

// The desktop started, or the benchmark skipped.
bool Ready(benchmark::State& state) {
    if (TheDesktop().ready) return true;
    state.SkipWithError("no display to present on (run under xvfb-run)");
    return false;
}

// Frames drawn and presented; or, not `drawn`, presented without drawing: the viewport is hidden
// after the warm-up, so each frame ends its scene without a clear and presents the back buffer
// that holds an earlier frame.
void Frames(benchmark::State& state, int width, int height, bool drawn) {
    if (!Ready(state)) return;
    EngineWindow window(width, height);
    for (int i = 0; i < kWarmUpFrames; ++i) window.Frame();
    if (!drawn) {
        Desktop& d = TheDesktop();
        d.cmd.SetViewportVisible(d.cmd.GetDefaultViewport(window.window), 0);
        for (int i = 0; i < kWarmUpFrames; ++i) window.Frame();
    }
    for (auto _ : state) window.Frame();
}

// The presenter's time within the frames of Show.
double g_presenterSeconds = 0;

void TimedPresentChanges() {
    const auto start = std::chrono::steady_clock::now();
    platform::desktop::RunningPresenter()->PresentChanges();
    g_presenterSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Frames drawn and presented, each timed by the presenter's time within it.
void Show(benchmark::State& state, int width, int height) {
    if (!Ready(state)) return;
    platform::win::DisplayPorts ports = platform::desktop::PresenterPorts();
    ports.idle = &TimedPresentChanges;
    platform::win::SetDisplayPorts(ports);
    {
        EngineWindow window(width, height);
        for (int i = 0; i < kWarmUpFrames; ++i) window.Frame();
        for (auto _ : state) {
            g_presenterSeconds = 0;
            window.Frame();
            state.SetIterationTime(g_presenterSeconds);
        }
    }
    platform::win::SetDisplayPorts(platform::desktop::PresenterPorts());
}

void PlainSdl(benchmark::State& state, int width, int height) {
    if (!Ready(state)) return;
    std::unique_ptr<PlainWindow> plain;
    {
        EngineWindow source(width, height);
        plain = std::make_unique<PlainWindow>(source.hwnd);
    }
    platform::win::PumpPendingMessages();
    for (int i = 0; i < kWarmUpFrames; ++i) plain->Frame();
    for (auto _ : state) plain->Frame();
}

void Present800_Engine(benchmark::State& state) { Frames(state, 800, 600, false); }
void Draw800_Engine(benchmark::State& state) { Frames(state, 800, 600, true); }
void Show800_Engine(benchmark::State& state) { Show(state, 800, 600); }
void Present800_PlainSdl(benchmark::State& state) { PlainSdl(state, 800, 600); }
void Present1080_Engine(benchmark::State& state) { Frames(state, 1920, 1080, false); }
void Draw1080_Engine(benchmark::State& state) { Frames(state, 1920, 1080, true); }
void Show1080_Engine(benchmark::State& state) { Show(state, 1920, 1080); }
void Present1080_PlainSdl(benchmark::State& state) { PlainSdl(state, 1920, 1080); }

BENCHMARK(Present800_Engine)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Draw800_Engine)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Show800_Engine)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(Present800_PlainSdl)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Present1080_Engine)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Draw1080_Engine)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Show1080_Engine)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(Present1080_PlainSdl)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
