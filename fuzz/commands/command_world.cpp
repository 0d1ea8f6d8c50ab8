#include "fuzz/commands/command_world.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "fuzz/fuzz_support.h"
#include "gui/windows/objects/main_window.h"
#include "gui/windows/objects/quon_wnd.h"
#include "host/app/lifecycle/application.h"
#include "host/app/state/host_state.h"
#include "host/app/state/instance_folder.h"
#include "host/binding/live_records.h"
#include "platform/audio/test_wave_in.h"
#include "platform/audio/test_wave_out.h"
#include "platform/gfx/context.h"
#include "render/facade/windows/dx_windows.h"
#include "runtime/engine_assembly.h"

namespace orv::fuzz {
namespace {

namespace fs = std::filesystem;
using host::HandleType;

// The folder that the script's paths name (the current folder) and the one that holds the run's
// temp and instance folders, both in the scratch folder.
const std::string& FilesFolder() {
    static const std::string folder = ScratchPath("files");
    return folder;
}
const std::string& RuntimeFolder() {
    static const std::string folder = ScratchPath("runtime");
    return folder;
}

struct Engine {
    // The folder the run started in: libFuzzer writes its corpus and findings by paths that may be
    // relative to it, so each input ends back there.
    std::string startFolder = fs::current_path().string();
    platform::audio::TestWaveOutRecord output;
    platform::audio::TestWaveInRecord input;
    std::uintptr_t dxWindow = 0;
};

void MakeDXWindow(Engine& engine) {
    engine.dxWindow = reinterpret_cast<std::uintptr_t>(render::facade::CreateDXWindowSimple(64, 64, 32, 0, 0, 0));
    if (engine.dxWindow == 0) std::abort();
}

Engine& SetUp() {
    static Engine* engine = [] {
        auto* e = new Engine;
        // Headless whatever the caller's environment: no display, test sound devices, and the
        // user's folders (temp, instance, clipboard, home) inside the scratch folder.
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        fs::create_directories(FilesFolder());
        fs::create_directories(RuntimeFolder());
        for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR", "HOME"}) ::setenv(name, RuntimeFolder().c_str(), 1);
        platform::audio::UseTestWaveOut(&e->output);
        platform::audio::UseTestWaveIn(&e->input);
        runtime::AssembleEngine();
        host::HostState& host = host::Host();
        host.mainThread = std::this_thread::get_id();
        host.mainWindow = gui::CreateMainWindow();
        platform::gfx::OpenContext();
        host::InitSubsystems();
        if (!host::CreateInstanceFolder(host.appFolderPath)) std::abort();
        // The run's end is the program's end, and the engine ends its process without running
        // the statics' destructors: what a script left running (the physics thread, an open find
        // box) would otherwise meet statics already gone (a joinable thread's destructor ends the
        // process). The instance folder is removed first, and the run's exit status kept.
        ::on_exit(
            [](int status, void*) {
                host::RemoveInstanceFolders();
                std::fflush(nullptr);
                ::_exit(status);
            },
            nullptr);
        host.shutdownOnNoWindows = false;
        Commands();
        MakeDXWindow(*e);
        return e;
    }();
    return *engine;
}

// The command that kills a live record of each type that a script can make and that is killed
// on its own; the types are tried in this order, so an entity goes before its surfaces and brushes,
// and a window after its gadgets' own records.
struct Killer {
    HandleType type;
    void (client::CommandCells::*kill)(std::uintptr_t) const;
};
constexpr Killer kKillers[] = {
    {HandleType::Entity, &client::CommandCells::KillEnt},
    {HandleType::AnimTrack, &client::CommandCells::KillAnimTrack},
    {HandleType::Surface, &client::CommandCells::KillSurface},
    {HandleType::Brush, &client::CommandCells::KillBrush},
    {HandleType::Shader, &client::CommandCells::KillShader},
    {HandleType::Texture, &client::CommandCells::KillTexture},
    {HandleType::Viewport, &client::CommandCells::KillViewport},
    {HandleType::Ray, &client::CommandCells::KillRay},
    {HandleType::World3D, &client::CommandCells::KillWorld},
    {HandleType::Memory, &client::CommandCells::KillBank},
    {HandleType::Sound, &client::CommandCells::KillSound},
    {HandleType::Xml, &client::CommandCells::CloseFileXML},
    {HandleType::File, &client::CommandCells::CloseFile},
    {HandleType::Dir, &client::CommandCells::CloseDir},
    {HandleType::Stream, &client::CommandCells::KillStream},
    {HandleType::Server, &client::CommandCells::KillTCPServer},
    {HandleType::Timer, &client::CommandCells::KillTimer},
    {HandleType::ThreadLock, &client::CommandCells::KillLock},
    {HandleType::Tray, &client::CommandCells::KillTrayIcon},
    {HandleType::MenuItem, &client::CommandCells::KillMenuItem},
    {HandleType::Ui, &client::CommandCells::KillDrawItem},
    {HandleType::Font, &client::CommandCells::KillFont},
    {HandleType::Image, &client::CommandCells::KillWinImage},
    {HandleType::Window, &client::CommandCells::KillWindow},
};

}  // namespace

void SetUpEngine() { SetUp(); }

std::string InsideScratch(std::string text) {
    for (char& c : text)
        if (c == '/' || c == '\\') c = '_';
    for (std::size_t at = text.find(".."); at != std::string::npos; at = text.find("..", at)) text[at + 1] = '_';
    return text;
}

std::string ScratchFile(std::string_view name) { return FilesFolder() + "/" + InsideScratch(std::string(name)); }

CallWorld& StartWorld() {
    Engine& engine = SetUp();
    static CallWorld world;
    // The folder may have been removed or left by the last input's script.
    std::error_code ignored;
    fs::create_directories(FilesFolder(), ignored);
    if (::chdir(FilesFolder().c_str()) != 0) std::abort();
    host::HostState& host = host::Host();
    // A script may kill the main window; the next input starts with one as every input does.
    if (host.mainWindow == nullptr) host.mainWindow = gui::CreateMainWindow();
    if (render::facade::GetDXWindowRecord(engine.dxWindow) == nullptr) MakeDXWindow(engine);
    host.inProgramCode = true;
    host.endPointSaved = true;

    const client::CommandCells& cmd = Commands();
    world.AddHandle(engine.dxWindow);
    const std::uintptr_t window = cmd.MakeWindow(160, 120, 0, 1, 0);
    world.AddHandle(window);
    world.AddHandle(cmd.MakeButtonWindow(60, 20, window, 0));
    world.AddHandle(cmd.MakeEdit(100, 20, window, 0));
    world.AddHandle(cmd.MakeViewport(0, 0, 32, 32, engine.dxWindow));
    world.AddHandle(cmd.MakeWinImage(8, 6));
    world.AddHandle(cmd.MakeMenu());
    world.AddHandle(cmd.MakeCamera(0));
    world.AddHandle(cmd.MakeLight(1, 0));
    const std::uintptr_t cube = cmd.MakeCube(1, 0, 1);
    world.AddHandle(cube);
    const std::uintptr_t mesh = cmd.MakeMesh(0);
    world.AddHandle(mesh);
    const std::uintptr_t brush = cmd.MakeBrush();
    world.AddHandle(brush);
    world.AddHandle(cmd.MakeSurface(mesh, brush));
    world.AddHandle(cmd.MakePivot(cube));
    world.AddHandle(cmd.MakeAnimTrack(10));
    world.AddHandle(cmd.MakeBank(64));
    world.AddHandle(cmd.MakeEditSound(50));
    world.AddHandle(cmd.MakeTimer());
    world.AddHandle(cmd.MakeLock());
    world.AddHandle(cmd.WriteFile(ScratchFile("world.txt").c_str(), 0));
    // A handle killed at once: stale from the start.
    const std::uintptr_t stale = cmd.MakeBank(16);
    world.AddHandle(stale);
    cmd.KillBank(stale);
    return world;
}

void EndWorld(CallWorld& world) {
    const Engine& engine = SetUp();
    const client::CommandCells& cmd = Commands();
    host::HostState& host = host::Host();
    // A script that ended the program: the next input starts a program again.
    host.jumped = false;
    host.endRequested = false;
    host.consoleClosed.store(false);
    for (auto handle = world.handles_.rbegin(); handle != world.handles_.rend(); ++handle) {
        if (*handle == engine.dxWindow) continue;
        for (const Killer& killer : kKillers)
            if (host::IsLiveRecord(*handle, killer.type)) (cmd.*killer.kill)(*handle);
    }
    world.handles_.clear();
    world.texts_.clear();
    std::error_code ignored;
    if (::chdir(engine.startFolder.c_str()) != 0) std::abort();
    fs::remove_all(FilesFolder(), ignored);
}

}  // namespace orv::fuzz
