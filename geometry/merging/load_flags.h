#pragma once
// The entity file flags word: the flags argument of the entity load or save that runs now
// (LoadEnt, LoadAnimEnt, SaveEnt), which the model loaders, the model writer and surface merging
// read. One load or save runs at a time, so one process-wide word serves them all.
//
// The device's blend values (blend matrices, largest blend matrix index and the palette size
// derived from them) can be overridden together with the word for the length of a scope, as saving
// and scene optimisation do while they compact surfaces.
#include <cstdint>

namespace orv::geometry {

// Load flags.
inline constexpr std::int32_t kLoadNoMerge = 0x1;             // surfaces are not merged
inline constexpr std::int32_t kLoadNoUpload = 0x2;            // no upload under the scene draw lock
inline constexpr std::int32_t kLoadRecalculateNormals = 0x4;  // normals are recomputed
// Save flags.
inline constexpr std::int32_t kSaveNoNormals = 0x1;
inline constexpr std::int32_t kSaveNoDiffuse = 0x2;
inline constexpr std::int32_t kSaveNoSpecular = 0x4;
inline constexpr std::int32_t kSaveWithoutCopy = 0x8;  // the entity itself is compacted and saved

std::int32_t EntFileFlags();
void SetEntFileFlags(std::int32_t flags);

// The device's blend values: M blend matrices, X the largest blend matrix index (0: no indexed
// blending) and the palette size H = max(X + 1, M). Without a device all three read 0.
struct BlendValues {
    std::uint32_t matrices = 0;
    std::uint32_t highestIndex = 0;
    std::uint32_t palette = 0;
    bool operator==(const BlendValues&) const = default;
};
BlendValues CurrentBlendValues();

// The values compaction for saving and scene optimisation works under: 3 fixed matrices, no
// indexed blending, a palette of 3.
inline constexpr BlendValues kCompactionBlendValues{3, 0, 3};

// Sets the flags word and the blend values for its lifetime and restores both, whichever way the
// scope is left. The palette size follows from the matrices and the largest index, so those two are
// what is set (and restored); `blend.palette` must be what they give. Without a device the blend
// values are left alone: there are none to override.
class ScopedEntFileOverride {
 public:
    ScopedEntFileOverride(std::int32_t flags, const BlendValues& blend);
    ~ScopedEntFileOverride();
    ScopedEntFileOverride(const ScopedEntFileOverride&) = delete;
    ScopedEntFileOverride& operator=(const ScopedEntFileOverride&) = delete;

 private:
    std::int32_t savedFlags_;
    std::uint32_t savedMatrices_ = 0;
    std::uint32_t savedHighestIndex_ = 0;
    bool blendOverridden_ = false;
};

}  // namespace orv::geometry
