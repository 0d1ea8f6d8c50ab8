#include "plugins/merrow/keyed_model_builder.h"

#include <new>
#include <vector>

#include "plugins/binding/plugin_binding.h"
#include "render/interfaces/engine_vertex.h"

namespace orv::merrow {
namespace {

using plugin::Commands;

// The runtime's Euler angles of the file's rotation: about X first, then Y, then Z.
Vec3 ConvertLimbRotation(const Vec3& degrees) {
    const client::CommandCells& cmd = Commands();
    float m[16];
    float step[16];
    cmd.MatrixRotationX(m, degrees[0]);
    cmd.MatrixRotationY(step, degrees[1]);
    cmd.MatrixMultiply3x3(m, m, step);
    cmd.MatrixRotationZ(step, degrees[2]);
    cmd.MatrixMultiply3x3(m, m, step);
    Vec3 euler{};
    cmd.GetMatrixEulerEx(euler.data(), m, 1);
    return euler;
}

class Builder {
 public:
    explicit Builder(const KeyedModel& model) : model_(model) {}

    std::uintptr_t Run() {
        root_ = Commands().MakePivot(0);
        if (root_ == 0) return 0;
        try {
            for (const KeyedObject& object : model_.objects)
                if (!Object(object)) return Undo();
            if (!Keys()) return Undo();
        } catch (const std::bad_alloc&) {
            return Undo();
        }
        return root_;
    }

 private:
    // Limbs not yet under the root go one by one, tracks with their links, then the root with
    // everything below it.
    std::uintptr_t Undo() {
        const client::CommandCells& cmd = Commands();
        for (std::uintptr_t limb : unlinked_) cmd.KillEnt(limb);
        for (const auto& object : tracks_)
            for (std::uintptr_t track : object)
                if (track != 0) cmd.KillAnimTrack(track);
        cmd.KillEnt(root_);
        return 0;
    }

    bool Object(const KeyedObject& object) {
        std::vector<std::uintptr_t>& limbs = limbs_.emplace_back();
        tracks_.emplace_back(object.limbs.size(), 0);
        // Room first, so that no limb made below can be lost to a failed allocation.
        limbs.reserve(object.limbs.size());
        unlinked_.reserve(object.limbs.size());
        for (const KeyedLimb& limb : object.limbs) {
            const std::uintptr_t entity = Limb(limb);
            if (entity == 0) return false;
            limbs.push_back(entity);
        }
        // The parents were checked when the file was read: every chain reaches the root.
        for (std::size_t j = 0; j < limbs.size(); ++j) {
            const std::int32_t parent = object.limbs[j].parent;
            Commands().SetEntParent(limbs[j], parent < 0 ? root_ : limbs[static_cast<std::size_t>(parent)], 0);
        }
        unlinked_.clear();
        return true;
    }

    std::uintptr_t Limb(const KeyedLimb& limb) {
        const client::CommandCells& cmd = Commands();
        const std::uintptr_t entity = cmd.MakeMesh(0);
        if (entity == 0) return 0;
        unlinked_.push_back(entity);
        cmd.SetEntName(entity, plugin::TextArgument(limb.name), 0);
        const std::uintptr_t surface = cmd.MakeSurface(entity, 0);
        if (surface == 0) return 0;
        if (!limb.vertices.empty()) {
            std::vector<render::EngineVertex> vertices(limb.vertices.size(), render::EngineVertex{});
            for (std::size_t v = 0; v < vertices.size(); ++v) {
                for (int i = 0; i < 3; ++i) {
                    vertices[v].position[i] = limb.vertices[v].position[i];
                    vertices[v].normal[i] = limb.vertices[v].normal[i];
                }
                vertices[v].texCoords[0] = limb.vertices[v].uv[0];
                vertices[v].texCoords[1] = limb.vertices[v].uv[1];
            }
            // A surface holds at most 65,535 vertices and triangles: a limb that does not fit whole
            // fails the load instead of loading without its geometry.
            const auto vertexCount = static_cast<std::int32_t>(vertices.size());
            const auto triangleCount = static_cast<std::int32_t>(limb.triangles.size());
            if (cmd.AddSurfaceVerticesFromPtr(surface, vertices.data(), vertexCount) != vertexCount) return 0;
            // The command only reads the memory it is given; its pointer kind is the same for copies out.
            void* triangles = const_cast<std::array<std::uint16_t, 3>*>(limb.triangles.data());
            if (cmd.AddSurfaceTrianglesFromPtr(surface, triangles, triangleCount) != triangleCount) return 0;
        }
        Vec3 offset = limb.offset;
        Vec3 scale = limb.scale;
        Vec3 rotation = ConvertLimbRotation(limb.rotation);
        cmd.PositionEntEx(entity, offset.data(), 0);
        cmd.RotateEntEx(entity, rotation.data(), 0);
        cmd.ScaleEntEx(entity, scale.data());

        const std::string file = TextureFileName(limb.textureFile);
        const std::uintptr_t texture = file.empty() ? 0 : cmd.LoadTexture(plugin::TextArgument(file), 0);
        if (texture != 0) {
            cmd.SetSurfaceTexture(surface, texture, 0);
            cmd.KillTexture(texture);  // the surface keeps its own reference
        } else {
            cmd.SetSurfaceColor(surface, static_cast<std::int32_t>(limb.colour));
        }
        return entity;
    }

    bool Keys() {
        const client::CommandCells& cmd = Commands();
        for (const KeyedKey& key : model_.keys) {
            const std::uintptr_t entity = limbs_[key.object][key.limb];
            std::uintptr_t& track = tracks_[key.object][key.limb];
            if (track == 0) {
                track = cmd.MakeAnimTrack(0);
                if (track == 0) return false;
                cmd.AddEntTrack(entity, track, 0);
            }
            cmd.SetAnimTrackLength(track, key.frame);
            Vec3 offset = key.offset;
            Vec3 scale = key.scale;
            Vec3 rotation = ConvertLimbRotation(key.rotation);
            cmd.MakeKeyFrame(track, key.frame);
            cmd.SetFramePosEx(track, key.frame, offset.data());
            cmd.SetFrameRotEx(track, key.frame, rotation.data());
            cmd.SetFrameScaleEx(track, key.frame, scale.data());
            // Only the limb's own first link is replaced: its children keep theirs, so a child's
            // animation does not depend on where its parent's key sets stand in the file.
            cmd.RemoveEntTrackInd(entity, 0, 0);
            cmd.AddEntTrack(entity, track, 0);
            cmd.SetEntAnimSpeed(entity, key.speed, 0);
        }
        return true;
    }

    const KeyedModel& model_;
    std::uintptr_t root_ = 0;
    std::vector<std::vector<std::uintptr_t>> limbs_;   // per object, the limb entities
    std::vector<std::vector<std::uintptr_t>> tracks_;  // per object, each limb's track or 0
    std::vector<std::uintptr_t> unlinked_;             // limbs of the object being built
};

}  // namespace

std::string TextureFileName(const std::string& named) {
    const std::string::size_type slash = named.find_last_of("/\\");
    std::string name = slash == std::string::npos ? named : named.substr(slash + 1);
    if (name == "." || name == "..") name.clear();
    return name;
}

std::uintptr_t BuildKeyedModel(const KeyedModel& model) { return Builder(model).Run(); }

}  // namespace orv::merrow
