// A program that shows a titled, coloured window while its main loop runs a few steps, then
// reports, one line each on standard output ("choice: ..."; a notice would wait for a person where
// there is a display), the screen's size, the libraries of a display it has mapped (SDL2 and
// X11 come with the sound output, whose SDL audio every run starts), whether SDL's video was
// started, how many connections to a display server it holds, and a checksum of its window's
// pixels: what changes between runs with and without a display. After the runtime ended (at exit)
// it reports again whether SDL's video runs and how many display connections are left.
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/win/painting/painting.h"
#include "platform/win/system/system_metrics.h"
#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)

namespace {

void Report(const std::string& text) {
    std::fputs(("choice: " + text + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string DisplayLibraries() {
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> found;
    for (std::string line; std::getline(maps, line);)
        for (const char* name : {"libSDL2", "libX11", "libxcb", "libwayland", "libdecor"})
            if (line.find(name) != std::string::npos) found.insert(name);
    std::string names;
    for (const std::string& name : found) names += (names.empty() ? "" : " ") + name;
    return names.empty() ? "none" : names;
}

std::string SdlVideo() {
    void* sdl = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (sdl == nullptr) return "SDL not loaded";
    auto wasInit = reinterpret_cast<std::uint32_t (*)(std::uint32_t)>(::dlsym(sdl, "SDL_WasInit"));
    const bool started = wasInit != nullptr && (wasInit(0x20u) & 0x20u) != 0;  // SDL_INIT_VIDEO
    ::dlclose(sdl);
    return started ? "SDL video started" : "SDL video not started";
}

// The sockets of the process connected to a display server: an X server listens on
// /tmp/.X11-unix/X<n> (as a path or as an abstract name), a Wayland compositor on wayland-<n>.
int DisplayConnections() {
    int count = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const int fd = std::atoi(entry.path().filename().c_str());
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISSOCK(info.st_mode)) continue;
        sockaddr_un peer{};
        socklen_t size = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0 || peer.sun_family != AF_UNIX) continue;
        const std::size_t length = size > offsetof(sockaddr_un, sun_path) ? size - offsetof(sockaddr_un, sun_path) : 0;
        const std::string name(peer.sun_path, length);  // an abstract name starts with a zero byte
        if (name.find(".X11-unix/X") != std::string::npos || name.find("wayland-") != std::string::npos) ++count;
    }
    return count;
}

// Registered while the program runs, so called after the runtime's own end.
void ReportAtExit() {
    Report("at exit: " + SdlVideo() + ", display connections: " + std::to_string(DisplayConnections()));
}

}  // namespace

ORV_PROGRAM_MAIN {
    std::atexit(&ReportAtExit);
    auto cmd = orv::program::Commands();
    orv::program::At("choice.tsl", 1);
    cmd.SetShutdownOnNoWindows(0);
    const std::uintptr_t window = cmd.MakeWindow2(100, 100, 320, 200, 0);
    cmd.SetWindowTitle(window, "Headless or not");
    cmd.SetWindowBackgroundColor(window, 0x336699);
    for (int i = 0; i < 3; ++i) cmd.Sync(0, 0, 0);

    orv::program::At("choice.tsl", 2);
    auto* hwnd = reinterpret_cast<orv::platform::win::HWND>(cmd.GetWindowHWND(window));
    std::uint32_t hash = 2166136261u;
    if (auto surface = orv::platform::win::GetWindowSurface(hwnd))
        for (const std::uint32_t pixel : surface->pixels) hash = (hash ^ (pixel & 0xFFFFFFu)) * 16777619u;
    Report("screen " + std::to_string(orv::platform::win::GetSystemMetrics(orv::platform::win::SM_CXSCREEN)) + "x" +
           std::to_string(orv::platform::win::GetSystemMetrics(orv::platform::win::SM_CYSCREEN)));
    Report("display libraries: " + DisplayLibraries() + ", " + SdlVideo());
    Report("display connections: " + std::to_string(DisplayConnections()));
    Report("pixels " + std::to_string(hash));
    cmd.KillWindow(window);
}
