#pragma once
// Shadow casters: a mesh entity with at least one surface whose brush casts shadows keeps a hidden
// mesh in its world's companion shadow world, which holds the shadow-volume surfaces the renderer
// builds, and a link in the companion world's caster list of its z-group. Per surface of its mesh
// data it keeps one block with, for each of the eight light slots, a scratch set (the working
// arrays of the volume) and the shadow-volume surfaces drawn from it. Casters are counted: one
// acquisition per shadow-casting surface (and per copy); the last release tears the caster down.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/interfaces/engine_vertex.h"

namespace orv::scene {
struct EntityRecord;
struct WorldRecord;
}  // namespace orv::scene

namespace orv::geometry {

struct MeshData;
struct MeshEntity;
struct SurfaceRecord;

inline constexpr std::uint32_t kShadowLightSlots = 8;
// A silhouette edge is extruded into one quad of six vertices; a triangle has three edges.
inline constexpr std::uint32_t kShadowVerticesPerTriangle = 18;
// The most vertices one shadow-volume surface holds: below the 65,536 that 16-bit indices reach,
// and a multiple of six, so that no quad is split between two surfaces.
inline constexpr std::uint32_t kShadowSurfaceVertexLimit = 65532;
// Surface flag of a shadow-volume surface: its arrays are borrowed from a scratch set.
inline constexpr std::uint32_t kSurfShadowVolume = 0x2000;

// One silhouette edge: two vertex indices of the caster surface, in the order the facing triangle
// named them.
struct ShadowEdge {
    std::uint16_t a = 0;
    std::uint16_t b = 0;
};

// The working arrays of one volume (one caster surface, one light slot). The volume's vertices are
// 18 per source triangle; the index list is the identity 0, 1, 2, ... of one shadow surface (each
// shadow surface draws its own run of at most kShadowSurfaceVertexLimit vertices with it). The edge
// list holds 3 edges per source triangle; its hash (chained through `edgeNext`, heads in `edgeHeads`)
// finds an edge without searching the list.
struct ShadowScratch {
    ShadowEdge* edges = nullptr;
    std::uint32_t* edgeNext = nullptr;
    std::uint32_t* edgeHeads = nullptr;
    std::uint32_t headCount = 0;  // a power of two
    std::uint16_t* indices = nullptr;
    render::EngineVertex* vertices = nullptr;
    std::uint32_t capacity = 0;  // vertices
    std::uint32_t used = 0;      // vertices written by the last build
};

// Frees the arrays of a scratch set and zeroes it.
void FreeShadowScratch(ShadowScratch& scratch);
// Makes the scratch set fit a caster surface of `triangles` triangles: arrays for 18 vertices per
// triangle, vertices cleared with opaque white colours, the identity index list. False (the set
// freed and empty) when memory runs out or there is nothing to hold.
bool SizeShadowScratch(ShadowScratch& scratch, std::uint32_t triangles);

// One light slot of one caster surface: its scratch set and the shadow surfaces that draw it (the
// surfaces borrow the scratch arrays and never free them).
struct ShadowSlot {
    ShadowScratch scratch;
    std::vector<SurfaceRecord*> surfaces;
};
struct ShadowSurfaceBlock {
    std::array<ShadowSlot, kShadowLightSlots> slots;
};

struct ShadowCaster {
    MeshEntity* mesh = nullptr;  // the hidden mesh in the companion world
    // The companion world and z-group (0..64) whose caster list holds the entity's caster link.
    scene::WorldRecord* world = nullptr;
    std::int32_t zIndex = 0;
    std::uint32_t stamp = 0;  // the tick of the last preparation
    // The count of DeleteAllSurfaces runs when the caster was made: after another run the shadow
    // surfaces are gone already.
    std::uint32_t surfaceGeneration = 0;
    std::vector<std::unique_ptr<ShadowSurfaceBlock>> blocks;  // one per surface of the mesh data
};

// Adds one caster reference; the first makes the caster (its hidden mesh, its blocks, the companion
// world when the world has none yet, the link in the caster list of the entity's z-group). The
// count rises even when the caster cannot be made, so that releases stay paired.
void AcquireShadowCaster(MeshEntity& entity);
// Removes one reference; the last tears the caster down. A count of 0 does nothing.
void ReleaseShadowCaster(MeshEntity& entity);
// Drops every reference at once (the destroyer, and blocks that cannot grow).
void DropShadowCaster(MeshEntity& entity);
// Every instance of the mesh data gains (or loses) one reference.
void AdjustInstanceShadowCasters(MeshData& mesh, bool acquire);
// A surface joined the mesh data: every instance's caster gets a cleared block for it.
void AddShadowBlocks(MeshData& mesh);
// The surface at `index` leaves the mesh data: every instance's caster destroys that block's
// shadow surfaces and scratch sets and removes the block.
void RemoveShadowBlocks(MeshData& mesh, std::uint32_t index);
// A copy of a caster: the copy acquires once and takes the source's count.
void CopyShadowCaster(MeshEntity& copy, const MeshEntity& source);
// After the entity (and with `subtree` its descendants) changed z-group or world: each caster's
// link and hidden mesh move to the caster list and z-group of the entity's world now.
void RegroupShadowCasters(scene::EntityRecord& entity, bool subtree);
// Destroys the shadow surfaces of one light slot (their arrays are not freed).
void DestroyShadowSlotSurfaces(ShadowCaster& caster, ShadowSlot& slot);
// A caster's hidden mesh is being destroyed by its world: its caster forgets it (the count stays).
void ForgetShadowCasterMesh(MeshEntity& hidden);

}  // namespace orv::geometry
