#pragma once
// The steps of building a model from an open reader's tables, shared by the files that build the
// entities, the tracks, the meshes and sprites, and the materials. Each reads its record through
// its reference, builds it once and keeps the result in the record's table cell, where every later
// reference with the same index finds it.
#include <cstdint>

#include "models/zmf/zmf_reader.h"

namespace orv::models::zmf {

// The text of a string record (built once): null when the record cannot be read, is shorter than
// a size field of 5, or its text does not end in its zero byte.
const char* LoadZmfString(ZmfReader& reader, const ZmfReference& reference);

// Brushes, with their textures and shader: nothing to do for an unset reference, one out of range
// or one already loaded; false when the brush record or a texture record cannot be read, or the
// brush cannot be made. A texture or shader whose file does not load is left out.
bool LoadZmfBrush(ZmfReader& reader, const ZmfReference& reference);
// The brush a reference names, built: null when unset; false in `ok` when it is set but out of range
// or its brush was not built.
geometry::BrushRecord* ZmfBrushOf(const ZmfReader& reader, const ZmfReference& reference, bool& ok);
// A shader record (built once); false only when the record cannot be read. A shader whose effect
// file does not load leaves its cell empty.
bool LoadZmfShader(ZmfReader& reader, const ZmfReference& reference);

// The track of a track link (built once): keys only when the reader is animated. False when the
// record cannot be read, the track is longer than the frame limit, or it cannot be made.
bool LoadZmfTrack(ZmfReader& reader, const ZmfReference& reference);

// The mesh or sprite record of a mesh entity (built once, with the brushes it needs). False on any
// refusal of the record, or when it cannot be made.
bool LoadZmfMesh(ZmfReader& reader, const ZmfReference& reference);
bool LoadZmfSprite(ZmfReader& reader, const ZmfReference& reference);

}  // namespace orv::models::zmf
