#pragma once
// Text meshes: mesh entities whose mesh data is of kind 1 and holds a text and a use of a 3D font.
// Their one surface carries a quad per character (text_layout.h), textured from the font's glyph
// texture, drawn full bright in the font's colour. They are made in a viewport's 2D world.
#include <cstdint>
#include <string>

#include "geometry/fonts3d/font3d.h"
#include "geometry/meshes/mesh_entity.h"

namespace orv::geometry {

inline constexpr std::int32_t kMeshKindText = 1;

// SetEntText: for a text mesh, stores the text and (when given) the font, moving the font use, and
// rebuilds the surface. Nothing changes (true) when the font is none or the current one and the
// text is the current text. False for a mesh that is no text mesh, and when the surface cannot be
// made (no DX window) or its arrays cannot grow (the surface is then left empty).
bool BuildTextGeometry(MeshEntity& entity, const char* text, CQuonFont3D* font);

// MakeText2D's core: a text mesh at the top level of the viewport's 2D world (none: the default
// viewport) in the font (none: the default 3D font, made on first need), over the 2D items made
// before it. Null without a viewport with a 2D world, without a font, or when the mesh cannot be
// built.
MeshEntity* CreateText2D(const char* text, CQuonFont3D* font, scene::ViewportRecord* viewport);

// GetEntText's core: the text of a text mesh; empty for any other entity.
std::string GetEntTextCopy(scene::EntityRecord& entity);

}  // namespace orv::geometry
