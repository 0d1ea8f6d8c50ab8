#pragma once
// What texture records ask of the surfaces that use them, which the surface code builds on the
// textures: when a record's flags change, a surface in one of its surface lists derives its render
// class again. The lists' nodes are owned by the surface records. The member starts as the fallback
// that describes "no surfaces": nothing to reclassify. The runtime fills it once when it assembles
// the engine.
namespace orv::geometry {

struct SurfaceRecord;

struct TexturePorts {
    void (*reclassifySurface)(SurfaceRecord& surface) = [](SurfaceRecord&) {};
};

const TexturePorts& GetTexturePorts();
// Installs the ports; TexturePorts{} puts the fallbacks back.
void SetTexturePorts(const TexturePorts& ports);

}  // namespace orv::geometry
