// Writes a scene as a .x file in the text or the binary encoding, laid out as the format note's
// writer profile describes: the AnimTicksPerSecond template and object when there is animation,
// the frames with their matrices and meshes (normals, texture coordinates, vertex colours and the
// material list with inline materials), then the animation sets with rotation, scale and position
// keys.
#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "platform/d3dx9/model/x_scene.h"

namespace orv::platform::d3dx9::xfile {
namespace {

// One writer for both encodings. Text gets the separators it is given and one line per EndLine;
// binary drops the separators and gathers numbers into integer and float lists.
class Emitter {
 public:
    explicit Emitter(bool binary) : binary_(binary) { out_ = binary ? "xof 0303bin 0032" : "xof 0303txt 0032\n"; }

    void Open(const std::string& type, const std::string& name) {
        if (binary_) {
            Flush();
            Name(type);
            if (!name.empty()) Name(name);
            Word(10);
        } else {
            if (depth_ > 0 || out_.size() > 17) out_ += "\n";
            Indent();
            out_ += type + (name.empty() ? "" : " " + name) + " {\n";
        }
        ++depth_;
    }
    void Close() {
        --depth_;
        if (binary_) {
            Flush();
            Word(11);
        } else {
            EndLine();
            Indent();
            out_ += "}\n";
        }
    }
    void Int(std::uint32_t value, const char* separator) {
        if (binary_) {
            Pending(false).push_back(value);
        } else {
            line_ += std::to_string(value) + separator;
        }
    }
    void Float(float value, const char* separator) {
        if (binary_) {
            std::uint32_t bits;
            std::memcpy(&bits, &value, 4);
            Pending(true).push_back(bits);
        } else {
            char text[64];
            std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
            line_ += text;
            line_ += separator;
        }
    }
    // A string member. Text escapes a backslash as two, the encoding's own convention.
    void String(const std::string& value) {
        if (binary_) {
            Flush();
            Word(2);
            Dword(static_cast<std::uint32_t>(value.size()));
            out_ += value;
            Word(20);
        } else {
            line_ += '"';
            for (char c : value) line_ += c == '\\' ? std::string("\\\\") : std::string(1, c);
            line_ += "\";";
        }
    }
    void Reference(const std::string& name) {
        if (binary_) {
            Flush();
            Word(10);
            Name(name);
            Word(11);
        } else {
            EndLine();
            Indent();
            out_ += "{ " + name + " }\n";
        }
    }
    // A count member on a line of its own.
    void Count(std::size_t count) {
        Int(static_cast<std::uint32_t>(count), ";");
        EndLine();
    }
    void EndLine() {
        if (binary_ || line_.empty()) return;
        Indent();
        out_ += line_ + "\n";
        line_.clear();
    }
    // template AnimTicksPerSecond { <9e415a43-7ba6-4a73-8743-b73d47e88476> DWORD AnimTicksPerSecond; }
    void TicksTemplate() {
        static constexpr unsigned char kGuid[16] = {0x43, 0x5a, 0x41, 0x9e, 0xa6, 0x7b, 0x73, 0x4a,
                                                    0x87, 0x43, 0xb7, 0x3d, 0x47, 0xe8, 0x84, 0x76};
        if (binary_) {
            Word(31);
            Name("AnimTicksPerSecond");
            Word(10);
            Word(5);
            out_.append(reinterpret_cast<const char*>(kGuid), 16);
            Word(41);
            Name("AnimTicksPerSecond");
            Word(20);
            Word(11);
        } else {
            out_ +=
                "template AnimTicksPerSecond {\n <9e415a43-7ba6-4a73-8743-b73d47e88476>\n DWORD "
                "AnimTicksPerSecond;\n}\n";
        }
    }
    std::string Finish() {
        Flush();
        return std::move(out_);
    }

 private:
    void Indent() { out_.append(depth_, ' '); }
    void Word(std::uint16_t value) {
        out_ += static_cast<char>(value & 0xFF);
        out_ += static_cast<char>(value >> 8);
    }
    void Dword(std::uint32_t value) {
        for (int i = 0; i < 4; ++i) out_ += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    void Name(const std::string& name) {
        Word(1);
        Dword(static_cast<std::uint32_t>(name.size()));
        out_ += name;
    }
    std::vector<std::uint32_t>& Pending(bool floats) {
        if (!pending_.empty() && pendingFloats_ != floats) Flush();
        pendingFloats_ = floats;
        return pending_;
    }
    void Flush() {
        if (pending_.empty()) return;
        Word(pendingFloats_ ? 7 : 6);
        Dword(static_cast<std::uint32_t>(pending_.size()));
        for (std::uint32_t v : pending_) Dword(v);
        pending_.clear();
    }

    bool binary_;
    std::string out_;
    std::string line_;
    int depth_ = 0;
    std::vector<std::uint32_t> pending_;
    bool pendingFloats_ = false;
};

const char* ElementEnd(bool last) { return last ? ";;" : ";,"; }

void WriteFaces(Emitter& e, const std::vector<std::vector<std::uint32_t>>& faces) {
    e.Count(faces.size());
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const auto& face = faces[f];
        e.Int(static_cast<std::uint32_t>(face.size()), ";");
        for (std::size_t c = 0; c < face.size(); ++c)
            e.Int(face[c], c + 1 < face.size() ? "," : ElementEnd(f + 1 == faces.size()));
        e.EndLine();
    }
}

void WriteVectors(Emitter& e, const std::vector<XVector3>& vectors) {
    e.Count(vectors.size());
    for (std::size_t i = 0; i < vectors.size(); ++i) {
        e.Float(vectors[i].x, ";");
        e.Float(vectors[i].y, ";");
        e.Float(vectors[i].z, ElementEnd(i + 1 == vectors.size()));
        e.EndLine();
    }
}

void WriteMaterial(Emitter& e, const SceneMaterial& material) {
    e.Open("Material", "");
    for (int i = 0; i < 4; ++i) e.Float(material.diffuse[i], i == 3 ? ";;" : ";");
    e.EndLine();
    e.Float(material.power, ";");
    e.EndLine();
    for (int i = 0; i < 3; ++i) e.Float(material.specular[i], i == 2 ? ";;" : ";");
    e.EndLine();
    for (int i = 0; i < 3; ++i) e.Float(material.emissive[i], i == 2 ? ";;" : ";");
    e.EndLine();
    if (material.texture) {
        e.Open("TextureFilename", "");
        e.String(*material.texture);
        e.EndLine();
        e.Close();
    }
    e.Close();
}

void WriteMesh(Emitter& e, const SceneMesh& mesh, const std::string& name) {
    e.Open("Mesh", name);
    WriteVectors(e, mesh.positions);
    WriteFaces(e, mesh.faces);
    if (!mesh.normals.empty()) {
        e.Open("MeshNormals", "");
        WriteVectors(e, mesh.normals);
        WriteFaces(e, mesh.normalFaces);
        e.Close();
    }
    if (!mesh.textureCoords.empty()) {
        e.Open("MeshTextureCoords", "");
        e.Count(mesh.textureCoords.size());
        for (std::size_t i = 0; i < mesh.textureCoords.size(); ++i) {
            e.Float(mesh.textureCoords[i].first, ";");
            e.Float(mesh.textureCoords[i].second, ElementEnd(i + 1 == mesh.textureCoords.size()));
            e.EndLine();
        }
        e.Close();
    }
    if (!mesh.colors.empty()) {
        e.Open("MeshVertexColors", "");
        e.Count(mesh.colors.size());
        for (std::size_t i = 0; i < mesh.colors.size(); ++i) {
            const std::uint32_t c = mesh.colors[i];
            e.Int(static_cast<std::uint32_t>(i), ";");
            e.Float(((c >> 16) & 0xFF) / 255.0f, ";");
            e.Float(((c >> 8) & 0xFF) / 255.0f, ";");
            e.Float((c & 0xFF) / 255.0f, ";");
            e.Float((c >> 24) / 255.0f, i + 1 == mesh.colors.size() ? ";;;" : ";;,");
            e.EndLine();
        }
        e.Close();
    }
    if (!mesh.materials.empty()) {
        e.Open("MeshMaterialList", "");
        e.Count(mesh.materials.size());
        e.Count(mesh.faceMaterials.size());
        for (std::size_t i = 0; i < mesh.faceMaterials.size(); ++i) {
            e.Int(mesh.faceMaterials[i], i + 1 == mesh.faceMaterials.size() ? ";" : ",");
            e.EndLine();
        }
        for (const SceneMaterial& material : mesh.materials) WriteMaterial(e, material);
        e.Close();
    }
    e.Close();
}

// Names as the reference's alphabet allows: other characters become "_", a leading digit gets a
// "_" before it, and a name already taken gets a number after it.
class Names {
 public:
    std::string Unique(const std::string& wanted) {
        if (wanted.empty()) return {};
        std::string name;
        for (char c : wanted) name += std::isalnum(static_cast<unsigned char>(c)) || c == '_' ? c : '_';
        if (name[0] >= '0' && name[0] <= '9') name.insert(0, "_");
        std::string candidate = name;
        for (int n = 1; taken_.count(candidate); ++n) candidate = name + "_" + std::to_string(n);
        taken_.insert(candidate);
        written_[wanted].push_back(candidate);
        return candidate;
    }
    // What the n-th frame called `wanted` is written as (from 0; references follow it): the n-th
    // animation of a name in a set refers to the n-th frame of that name, the last one when there
    // are fewer.
    std::string Of(const std::string& wanted, std::size_t n) {
        const auto found = written_.find(wanted);
        if (found == written_.end()) return Unique(wanted);
        return found->second[std::min(n, found->second.size() - 1)];
    }

 private:
    std::set<std::string> taken_;
    std::map<std::string, std::vector<std::string>> written_;
};

void WriteFrame(Emitter& e, const SceneFrame& frame, Names& frameNames, Names& meshNames) {
    e.Open("Frame", frameNames.Unique(frame.name));
    e.Open("FrameTransformMatrix", "");
    for (int i = 0; i < 16; ++i) e.Float(frame.matrix.m[i / 4][i % 4], i == 15 ? ";;" : ",");
    e.EndLine();
    e.Close();
    for (const SceneMesh& mesh : frame.meshes) WriteMesh(e, mesh, meshNames.Unique(mesh.name));
    for (const auto& child : frame.children) WriteFrame(e, *child, frameNames, meshNames);
    e.Close();
}

void WriteKeys(Emitter& e, std::uint32_t type, const std::vector<SceneKey>& keys) {
    if (keys.empty()) return;
    e.Open("AnimationKey", "");
    e.Int(type, ";");
    e.EndLine();
    e.Count(keys.size());
    const std::uint32_t count = type == 0 ? 4 : 3;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const SceneKey& key = keys[k];
        e.Int(key.time, ";");
        e.Int(count, ";");
        // D3DX's (x, y, z, w) is written as (w, -x, -y, -z), the conjugate with w first.
        const float rotation[4] = {key.values[3], -key.values[0], -key.values[1], -key.values[2]};
        const float* values = type == 0 ? rotation : key.values;
        for (std::uint32_t i = 0; i < count; ++i)
            e.Float(values[i], i + 1 < count ? "," : (k + 1 == keys.size() ? ";;;" : ";;,"));
        e.EndLine();
    }
    e.Close();
}

std::string Write(const Scene& scene, bool binary) {
    Emitter e(binary);
    Names frameNames, meshNames;
    const bool animated = !scene.animationSets.empty();
    if (animated) {
        e.TicksTemplate();
        e.Open("AnimTicksPerSecond", "");
        e.Int(scene.ticksPerSecond.value_or(4800), ";");
        e.EndLine();
        e.Close();
    }
    for (const auto& frame : scene.frames) WriteFrame(e, *frame, frameNames, meshNames);
    Names setNames;
    for (const SceneAnimationSet& set : scene.animationSets) {
        e.Open("AnimationSet", setNames.Unique(set.name));
        std::map<std::string, std::size_t> seen;
        for (const SceneAnimation& animation : set.animations) {
            e.Open("Animation", "");
            e.Reference(frameNames.Of(animation.frame, seen[animation.frame]++));
            WriteKeys(e, 0, animation.rotation);
            WriteKeys(e, 1, animation.scale);
            WriteKeys(e, 2, animation.position);
            e.Close();
        }
        e.Close();
    }
    return e.Finish();
}

}  // namespace

std::string WriteText(const Scene& scene) { return Write(scene, false); }
std::string WriteBinary(const Scene& scene) { return Write(scene, true); }

}  // namespace orv::platform::d3dx9::xfile
