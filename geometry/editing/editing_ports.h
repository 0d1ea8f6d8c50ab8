#pragma once
// What the editing operations ask of the bone code (surface shading), which keeps the
// skinned-vertex bits while it stores a vertex's bone bytes and weights. Weight numbers 1 to 3
// address bone bytes 0 to 2 and the stored weights; weight number 0 the fourth bone byte. Each
// member starts as the plain step, which describes "no bone code": the byte or the weight is stored
// and no bits are kept. The runtime fills the members once when it assembles the engine.
#include <cstdint>

namespace orv::geometry {

struct SurfaceRecord;

// The plain steps.
void StoreVertexBone(SurfaceRecord& surface, std::uint32_t vertex, std::uint32_t weightNumber, std::uint32_t slot);
void StoreVertexWeight(SurfaceRecord& surface, std::uint32_t vertex, std::uint32_t weightNumber, float value);

struct EditingPorts {
    void (*assignVertexBone)(SurfaceRecord& surface, std::uint32_t vertex, std::uint32_t weightNumber,
                             std::uint32_t slot) = &StoreVertexBone;
    void (*assignVertexWeight)(SurfaceRecord& surface, std::uint32_t vertex, std::uint32_t weightNumber,
                               float value) = &StoreVertexWeight;
};

const EditingPorts& GetEditingPorts();
// Installs the ports; EditingPorts{} puts the plain steps back.
void SetEditingPorts(const EditingPorts& ports);

}  // namespace orv::geometry
