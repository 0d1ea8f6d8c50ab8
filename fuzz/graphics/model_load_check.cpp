#include "fuzz/graphics/model_load_check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "geometry/brushes/brush_record.h"
#include "geometry/meshes/surface_record.h"
#include "geometry/sprites/sprites.h"
#include "geometry/textures/texture_records.h"
#include "gui/windows/objects/main_window.h"
#include "gui/windows/objects/quon_wnd.h"
#include "host/app/state/host_state.h"
#include "host/threads/program_threads.h"
#include "models/zmf/zmf_reader.h"
#include "platform/gfx/context.h"
#include "render/facade/windows/dx_windows.h"
#include "runtime/engine_assembly.h"
#include "scene/entities/entity_record.h"
#include "scene/tracks/anim_track.h"
#include "scene/worlds/world_record.h"
#include "services/files/standard_file_functions.h"

namespace orv::fuzz {
namespace {

struct Census {
    std::uint32_t worlds = 0;
    std::uint32_t topLevel = 0;
    std::uint32_t entities = 0;
    std::uint32_t surfaces = 0;
    std::uint32_t brushes = 0;
    std::uint32_t tracks = 0;
    std::uint32_t textures = 0;
    std::uint32_t readers = 0;
    bool operator==(const Census&) const = default;
};

template <class T>
std::uint32_t Length(const IntrusiveList<T>& list) {
    std::uint32_t n = 0;
    for (const auto* node = list.first; node != nullptr; node = node->next) ++n;
    return n;
}

std::uint32_t Subtree(const scene::EntityRecord& entity) {
    std::uint32_t n = 1;
    scene::ForEachChild(entity, [&n](const scene::EntityRecord& child) { n += Subtree(child); });
    return n;
}

// Prints the counts that differ, so that a failed check says what was left behind or taken.
void PrintDifference(const Census& before, const Census& after) {
    const struct {
        const char* name;
        std::uint32_t Census::*field;
    } fields[] = {{"worlds", &Census::worlds},     {"top-level entities", &Census::topLevel},
                  {"entities", &Census::entities}, {"surfaces", &Census::surfaces},
                  {"brushes", &Census::brushes},   {"animation tracks", &Census::tracks},
                  {"textures", &Census::textures}, {"zmf readers", &Census::readers}};
    for (const auto& f : fields)
        if (before.*f.field != after.*f.field)
            std::fprintf(stderr, "  %s: %u before, %u after\n", f.name, before.*f.field, after.*f.field);
}

Census Take() {
    Census c;
    // A world's companion shadow world is made the first time one of its entities casts a shadow
    // and then lives as long as the world: the current world's is kept state, not something the
    // model left behind. Every other world counts, and so do the entities of every world, the
    // companion's hidden shadow meshes among them.
    const std::uint32_t all = scene::WorldCount();
    c.worlds = all - (scene::CurrentWorld()->companion != nullptr ? 1 : 0);
    for (std::uint32_t w = 0; w < all; ++w)
        for (const auto* n = scene::GetWorldAt(w)->root.topLevel.first; n != nullptr; n = n->next)
            c.entities += Subtree(*n->owner->owner);
    c.topLevel = scene::CurrentWorld()->root.topLevelCount;
    c.surfaces = Length(geometry::Surfaces());
    c.brushes = Length(geometry::Brushes());
    c.tracks = Length(scene::AnimTracks());
    c.textures = Length(geometry::TextureHandles());
    c.readers = Length(models::zmf::ZmfReaderList());
    return c;
}

// The check that the engine holds what it held before: on failure the differing counts come first.
void CheckUnchanged(const Census& before, const char* what) {
    const Census after = Take();
    if (after == before) return;
    PrintDifference(before, after);
    ORV_FUZZ_CHECK(false, what);
}

void MakeEngineOnce() {
    static const bool made = [] {
        runtime::AssembleEngine();
        host::InitThreads();
        host::Host().mainWindow = gui::CreateMainWindow();
        platform::gfx::OpenContext();
        services::InitFileFunctionTable();
        host::Host().shutdownOnNoWindows = false;
        Commands();
        // The sprites' template quad lives from the first sprite on: made here, it is part of every
        // census rather than something a sprite's model leaves behind.
        return render::facade::CreateDXWindowSimple(64, 64, 32, 0, 0, 0) != nullptr &&
               geometry::SpriteTemplate() != nullptr;
    }();
    if (!made) std::abort();
}

}  // namespace

void CheckModelLoads(const char* fileName, const std::uint8_t* data, std::size_t size, bool alsoLoadEnt) {
    MakeEngineOnce();
    static const std::string path = ScratchPath(fileName);
    WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
    for (const bool animated : {true, false}) {
        if (!animated && !alsoLoadEnt) break;
        const Census before = Take();
        const std::uintptr_t root =
            animated ? Commands().LoadAnimEnt(path.c_str(), 0, 2) : Commands().LoadEnt(path.c_str(), 0, 2);
        if (root == 0) {
            CheckUnchanged(before, "a failed load leaves nothing behind");
            continue;
        }
        ORV_FUZZ_CHECK(Take().topLevel == before.topLevel + 1, "the model is one new top-level entity");
        Commands().KillEnt(root);
        CheckUnchanged(before, "killing the model takes everything it made");
    }
}

}  // namespace orv::fuzz
