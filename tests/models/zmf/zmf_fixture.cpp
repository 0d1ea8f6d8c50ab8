/*
 * Writes model and effect files into the test's folder, loads them through the engine's commands
 * and looks up the resulting entities. The census counts live objects by walking the engine's own
 * global lists, so two censuses taken around a load show what it left behind. SetUp must have run
 * before a load, since it installs the file functions.
 */
#include "tests/models/zmf/zmf_fixture.h"

#include <fstream>

#include "base/engine_memory.h"
#include "geometry/brushes/brush_record.h"
#include "geometry/meshes/surface_record.h"
#include "geometry/textures/texture_records.h"
#include "models/zmf/zmf_reader.h"
#include "scene/entities/entity_record.h"
#include "scene/tracks/anim_track.h"
#include "scene/worlds/world_record.h"
#include "services/files/standard_file_functions.h"

namespace orv::models::test {
namespace {

template <class T>
std::uint32_t ListLength(const IntrusiveList<T>& list) {
    std::uint32_t n = 0;
    for (const auto* node = list.first; node != nullptr; node = node->next) ++n;
    return n;
}

// Counts the entity itself plus all its descendants, so an entity without children gives 1.
std::uint32_t Subtree(const scene::EntityRecord& entity) {
    std::uint32_t n = 1;
    scene::ForEachChild(entity, [&n](const scene::EntityRecord& child) { n += Subtree(child); });
    return n;
}

}  // namespace

Census TakeCensus() {
    Census c;
    c.worlds = scene::WorldCount();
    // A world's list holds only its top-level entities; Subtree adds those below them.
    for (std::uint32_t w = 0; w < c.worlds; ++w)
        for (const auto* n = scene::GetWorldAt(w)->root.topLevel.first; n != nullptr; n = n->next)
            c.entities += Subtree(*n->owner->owner);
    c.surfaces = ListLength(geometry::Surfaces());
    c.brushes = ListLength(geometry::Brushes());
    c.tracks = ListLength(scene::AnimTracks());
    c.textures = ListLength(geometry::TextureHandles());
    c.readers = ListLength(zmf::ZmfReaderList());
    return c;
}

void ZmfTest::SetUp() {
    // The base fixture comes first, then the file functions are installed.
    ShadingTest::SetUp();
    services::InitFileFunctionTable();
}

std::string ZmfTest::Write(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    const std::string path = folder + "/" + name;
    EXPECT_TRUE(orv::test::WriteZmfFile(path, bytes));
    return path;
}

std::string ZmfTest::WriteEffect(const std::string& relative, const std::string& order) {
    std::string text;
    if (!order.empty()) text += "float Script : STANDARDSGLOBAL < string ScriptOrder = \"" + order + "\"; > = 0;\n";
    text +=
        "struct VOut { float4 p : POSITION; };\n"
        "VOut VS(float3 p : POSITION) { VOut o; o.p = float4(p, 1); return o; }\n"
        "float4 PS() : COLOR0 { return float4(1, 0, 0, 1); }\n"
        "technique Main { pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); } }\n";
    const std::string path = folder + "/" + relative;
    // The stream does not create folders, so any folder in the relative path must already exist.
    // The temporary closes here, before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::uintptr_t ZmfTest::Load(const std::vector<std::uint8_t>& bytes, bool animated, std::int32_t flags) {
    // Written under the default name, so each load replaces the file of the one before.
    const std::string path = Write(bytes);
    return animated ? cmd.LoadAnimEnt(path.c_str(), 0, flags) : cmd.LoadEnt(path.c_str(), 0, flags);
}

std::string ZmfTest::Name(std::uintptr_t entity) {
    char* text = nullptr;
    cmd.GetEntName(&text, entity);
    std::string out = text != nullptr ? text : "";
    // The text is engine memory owned by the caller: it is copied first, then freed with the
    // engine's own function.
    FreeEngineMemory(text);
    return out;
}

std::uintptr_t ZmfTest::Find(std::uintptr_t root, const std::string& name) {
    for (std::int32_t i = 0;; ++i) {
        const std::uintptr_t child = cmd.GetEntChild(root, i);
        if (child == 0) return 0;
        // A child's own name is tested before its descendants and before the next sibling, so the
        // first match in that order wins when names repeat. The root's own name is not tested.
        if (Name(child) == name) return child;
        if (const std::uintptr_t deeper = Find(child, name)) return deeper;
    }
}

}  // namespace orv::models::test
