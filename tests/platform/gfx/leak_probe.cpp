// Run by the sanitizer build only: draws through Mesa, then leaks one allocation of its own.
// LeakSanitizer, with Mesa's suppressions (scripts/lsan-mesa.supp), must still report it, naming
// LeakProbeAllocation: the suppressions hide Mesa's leaks, never ours.
#include <cstdio>
#include <string>
#include <thread>

#include "platform/gfx/context.h"
#include "platform/gfx/draw.h"
#include "platform/gfx/state.h"
#include "platform/gfx/targets.h"
#include "platform/gfx/textures.h"

namespace {

__attribute__((noinline)) void LeakProbeAllocation() {
    char* volatile block = new char[48];
    block[0] = 1;
}

bool DrawThroughMesa() {
    using namespace orv::platform::gfx;
    std::string error;
    if (!OpenContext(&error)) {
        std::fprintf(stderr, "no context: %s\n", error.c_str());
        return false;
    }
    auto target = Texture::Create({TextureShape::k2D, PixelFormat::kBgra8, 8, 8, 1, 1});
    auto framebuffer = Framebuffer::Create();
    if (!target || !framebuffer || !framebuffer->SetColorTarget(0, {target.get(), 0, 0})) return false;
    const std::string vertex = "#version 450 core\nvoid main() { gl_Position = vec4(0.0, 0.0, 0.5, 1.0); }\n";
    const std::string fragment = "#version 450 core\nout vec4 r;\nvoid main() { r = vec4(1.0); }\n";
    std::string log;
    auto program = Program::Build(vertex, fragment, &log);
    auto layout = VertexLayout::Create({});
    if (!program || !layout) return false;
    BindFramebuffer(framebuffer.get());
    BindProgram(program.get());
    BindVertexLayout(layout.get());
    SetViewport({0, 0, 8, 8});
    return Draw({Topology::kPointList, 0, 1});
}

}  // namespace

int main() {
    if (!DrawThroughMesa()) return 2;
    // On a thread of its own, whose stack is gone when the leak check looks: no stale copy of the
    // pointer can keep the block reachable.
    std::thread(LeakProbeAllocation).join();
    return 0;
}
