#pragma once
// The one check of the model file targets: bytes of any kind, written to a file with the given
// extension, loaded into the assembled engine with one headless DX window on the Direct3D 9
// back-end (made once for the process) by LoadAnimEnt and, when asked, by LoadEnt too (flags 2: no
// upload).
//
// A load that fails must leave every world, entity, surface, brush, track, texture handle and
// native model reader as it found them; a load that succeeds must leave exactly one new top-level
// entity in the current world, and killing it must bring the engine back to where it was.
#include <cstddef>
#include <cstdint>

namespace orv::fuzz {

void CheckModelLoads(const char* fileName, const std::uint8_t* data, std::size_t size, bool alsoLoadEnt);

}  // namespace orv::fuzz
