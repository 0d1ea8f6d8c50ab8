// Writes a scene as a .x file in the text or the binary encoding, laid out as the format note's
// writer profile describes: the AnimTicksPerSecond template and object when there is animation,
// the frames with their matrices and meshes (normals, texture coordinates, vertex colours and the
// material list with inline materials, the skin header and one skin-weights object per bone), then the animation sets
// with rotation, scale and position keys. The bytes go out in blocks as they are made, so a large model is never held
// whole.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string_view>

#include "platform/d3dx9/model/x_scene.h"

namespace orv::platform::d3dx9::xfile {
namespace {

// Where the writer's bytes go: a block filled in place and passed on whenever it is full, either to
// an open file or onto the end of a string. A file that refuses a write is not written to again,
// and Finish reports it.
class Output {
 public:
    static constexpr std::size_t kBlock = 1 << 16;

    explicit Output(int fd) : fd_(fd), block_(new char[kBlock]), at_(block_.get()) {}

    // A place for up to `n` (at most kBlock) bytes; Advance says where the written ones end.
    char* Room(std::size_t n) {
        if (static_cast<std::size_t>(block_.get() + kBlock - at_) < n) Drain();
        return at_;
    }
    void Advance(char* end) { at_ = end; }
    void Put(char c) { *Room(1) = c, ++at_; }
    void Append(const char* data, std::size_t size) {
        while (size > 0) {
            const std::size_t part = std::min(size, kBlock);
            std::memcpy(Room(part), data, part);
            at_ += part;
            data += part;
            size -= part;
        }
    }
    void Append(std::string_view text) { Append(text.data(), text.size()); }
    void Repeat(char c, std::size_t count) {
        while (count > 0) {
            const std::size_t part = std::min(count, kBlock);
            std::memset(Room(part), c, part);
            at_ += part;
            count -= part;
        }
    }
    // How many bytes have been written so far.
    std::uint64_t Size() const { return passed_ + static_cast<std::uint64_t>(at_ - block_.get()); }

    // Passes on what is left; true when the file took every byte (always for a string).
    bool Finish() {
        Drain();
        return !failed_;
    }
    std::string& Text() { return text_; }

 private:
    void Drain() {
        const auto size = static_cast<std::size_t>(at_ - block_.get());
        passed_ += size;
        at_ = block_.get();
        if (fd_ < 0) {
            text_.append(block_.get(), size);
        } else if (!failed_) {
            failed_ = !WriteAll(block_.get(), size);
        }
    }
    bool WriteAll(const char* data, std::size_t size) const {
        while (size > 0) {
            const ssize_t wrote = ::write(fd_, data, size);
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) return false;
            data += wrote;
            size -= static_cast<std::size_t>(wrote);
        }
        return true;
    }

    int fd_;
    std::unique_ptr<char[]> block_;
    char* at_;
    std::uint64_t passed_ = 0;
    bool failed_ = false;
    std::string text_;
};

// One writer for both encodings. Text gets the separators it is given and one line per EndLine,
// each line's indent written before its first member; binary drops the separators and gathers
// numbers into integer and float lists. Members are only written between an EndLine and the next
// Open or Close.
class Emitter {
 public:
    Emitter(bool binary, Output& out) : binary_(binary), out_(out) {
        out_.Append(binary ? std::string_view("xof 0303bin 0032") : std::string_view("xof 0303txt 0032\n"));
    }

    void Open(const std::string& type, const std::string& name) {
        if (binary_) {
            Flush();
            Name(type);
            if (!name.empty()) Name(name);
            Word(10);
        } else {
            if (depth_ > 0 || out_.Size() > 17) out_.Put('\n');
            Indent();
            out_.Append(type);
            if (!name.empty()) {
                out_.Put(' ');
                out_.Append(name);
            }
            out_.Append(" {\n");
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
            out_.Append("}\n");
        }
    }
    void Int(std::uint32_t value, const char* separator) {
        if (binary_) {
            Pending(false).push_back(value);
        } else {
            StartMember();
            char* at = out_.Room(kMaxMember);
            at = std::to_chars(at, at + kMaxMember, value).ptr;
            out_.Advance(Separator(at, separator));
        }
    }
    void Float(float value, const char* separator) {
        if (binary_) {
            std::uint32_t bits;
            std::memcpy(&bits, &value, 4);
            Pending(true).push_back(bits);
        } else {
            StartMember();
            char* at = out_.Room(kMaxMember);
            out_.Advance(Separator(WriteFloatText(at, value), separator));
        }
    }
    // A string member. Text escapes a backslash as two, the encoding's own convention.
    void String(const std::string& value) {
        if (binary_) {
            Flush();
            Word(2);
            Dword(static_cast<std::uint32_t>(value.size()));
            out_.Append(value);
            Word(20);
        } else {
            StartMember();
            out_.Put('"');
            for (char c : value) {
                out_.Put(c);
                if (c == '\\') out_.Put(c);
            }
            out_.Append("\";");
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
            out_.Append("{ ");
            out_.Append(name);
            out_.Append(" }\n");
        }
    }
    // A count member on a line of its own.
    void Count(std::size_t count) {
        Int(static_cast<std::uint32_t>(count), ";");
        EndLine();
    }
    void EndLine() {
        if (binary_ || !lineStarted_) return;
        out_.Put('\n');
        lineStarted_ = false;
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
            out_.Append(reinterpret_cast<const char*>(kGuid), 16);
            Word(41);
            Name("AnimTicksPerSecond");
            Word(20);
            Word(11);
        } else {
            out_.Append(
                "template AnimTicksPerSecond {\n <9e415a43-7ba6-4a73-8743-b73d47e88476>\n DWORD "
                "AnimTicksPerSecond;\n}\n");
        }
    }
    // An empty array member: its lone separator in text, nothing in binary.
    void EmptyArray() {
        if (binary_) return;
        StartMember();
        out_.Put(';');
    }
    void Finish() { Flush(); }

 private:
    // The longest member with its separator: a float's text and three characters.
    static constexpr std::size_t kMaxMember = kMaxFloatText + 3;

    void Indent() { out_.Repeat(' ', static_cast<std::size_t>(depth_)); }
    void StartMember() {
        if (lineStarted_) return;
        Indent();
        lineStarted_ = true;
    }
    static char* Separator(char* at, const char* separator) {
        while (*separator != '\0') *at++ = *separator++;
        return at;
    }
    void Word(std::uint16_t value) {
        char* at = out_.Room(2);
        at[0] = static_cast<char>(value & 0xFF);
        at[1] = static_cast<char>(value >> 8);
        out_.Advance(at + 2);
    }
    void Dword(std::uint32_t value) {
        char* at = out_.Room(4);
        for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        out_.Advance(at + 4);
    }
    void Name(const std::string& name) {
        Word(1);
        Dword(static_cast<std::uint32_t>(name.size()));
        out_.Append(name);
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
    Output& out_;
    bool lineStarted_ = false;
    int depth_ = 0;
    std::vector<std::uint32_t> pending_;
    bool pendingFloats_ = false;
};

const char* ElementEnd(bool last) { return last ? ";;" : ";,"; }

// The faces' corner counts with `corners` in their places: the faces' own corners, or their normals'.
void WriteFaces(Emitter& e, const SceneFaces& faces, const std::vector<std::uint32_t>& corners) {
    e.Count(faces.size());
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const std::uint32_t begin = faces.Begin(f), end = faces.ends[f];
        e.Int(end - begin, ";");
        for (std::uint32_t c = begin; c < end; ++c)
            e.Int(corners[c], c + 1 < end ? "," : ElementEnd(f + 1 == faces.size()));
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

class Names;

// The skin header's counts: the most bones weighting one vertex, and the most distinct bones
// weighting the corners of one face.
std::pair<std::uint32_t, std::uint32_t> SkinMaxima(const SceneMesh& mesh) {
    std::vector<std::vector<std::uint32_t>> bonesOf(mesh.positions.size());
    for (std::size_t b = 0; b < mesh.skin.size(); ++b)
        for (const std::uint32_t v : mesh.skin[b].vertices)
            if (v < bonesOf.size()) bonesOf[v].push_back(static_cast<std::uint32_t>(b));
    std::size_t perVertex = 0, perFace = 0;
    for (auto& bones : bonesOf) {
        std::sort(bones.begin(), bones.end());
        bones.erase(std::unique(bones.begin(), bones.end()), bones.end());
        perVertex = std::max(perVertex, bones.size());
    }
    for (std::size_t f = 0; f < mesh.faces.size(); ++f) {
        std::set<std::uint32_t> bones;
        for (const std::uint32_t v : mesh.faces[f])
            if (v < bonesOf.size()) bones.insert(bonesOf[v].begin(), bonesOf[v].end());
        perFace = std::max(perFace, bones.size());
    }
    return {static_cast<std::uint32_t>(perVertex), static_cast<std::uint32_t>(perFace)};
}

// The skin: XSkinMeshHeader, then one SkinWeights per bone naming its frame as the frame is written.
void WriteSkin(Emitter& e, const SceneMesh& mesh, Names& frameNames);

void WriteMesh(Emitter& e, const SceneMesh& mesh, const std::string& name, Names& frameNames) {
    e.Open("Mesh", name);
    WriteVectors(e, mesh.positions);
    WriteFaces(e, mesh.faces, mesh.faces.corners);
    // Normals without a normal for every face corner would index past them: they are left out.
    if (!mesh.normals.empty() && mesh.normalCorners.size() == mesh.faces.corners.size()) {
        e.Open("MeshNormals", "");
        WriteVectors(e, mesh.normals);
        WriteFaces(e, mesh.faces, mesh.normalCorners);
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
    if (!mesh.skin.empty()) WriteSkin(e, mesh, frameNames);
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

void WriteSkin(Emitter& e, const SceneMesh& mesh, Names& frameNames) {
    const auto [perVertex, perFace] = SkinMaxima(mesh);
    e.Open("XSkinMeshHeader", "");
    e.Count(perVertex);
    e.Count(perFace);
    e.Count(mesh.skin.size());
    e.Close();
    for (const SceneSkinWeights& bone : mesh.skin) {
        e.Open("SkinWeights", "");
        e.String(frameNames.Of(bone.frame, 0));
        e.EndLine();
        e.Count(bone.vertices.size());
        if (bone.vertices.empty()) {
            e.EmptyArray();
            e.EmptyArray();
            e.EndLine();
        }
        for (std::size_t i = 0; i < bone.vertices.size(); ++i) {
            e.Int(bone.vertices[i], i + 1 < bone.vertices.size() ? "," : ";");
            e.EndLine();
        }
        for (std::size_t i = 0; i < bone.weights.size(); ++i) {
            e.Float(bone.weights[i], i + 1 < bone.weights.size() ? "," : ";");
            e.EndLine();
        }
        for (int i = 0; i < 16; ++i) e.Float(bone.offset.m[i / 4][i % 4], i == 15 ? ";;" : ",");
        e.EndLine();
        e.Close();
    }
}

// Every frame's name as it is written, given in tree order before anything is written, so that a
// skin written before its bone frames names them as they will be written.
void NameFrames(const SceneFrame& frame, Names& frameNames) {
    frameNames.Unique(frame.name);
    for (const auto& child : frame.children) NameFrames(*child, frameNames);
}

void WriteFrame(Emitter& e, const SceneFrame& frame, Names& frameNames, Names& meshNames,
                std::map<std::string, std::size_t>& written) {
    e.Open("Frame", frame.name.empty() ? std::string() : frameNames.Of(frame.name, written[frame.name]++));
    e.Open("FrameTransformMatrix", "");
    for (int i = 0; i < 16; ++i) e.Float(frame.matrix.m[i / 4][i % 4], i == 15 ? ";;" : ",");
    e.EndLine();
    e.Close();
    for (const SceneMesh& mesh : frame.meshes) WriteMesh(e, mesh, meshNames.Unique(mesh.name), frameNames);
    for (const auto& child : frame.children) WriteFrame(e, *child, frameNames, meshNames, written);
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

void Write(const Scene& scene, bool binary, Output& out) {
    Emitter e(binary, out);
    Names frameNames, meshNames;
    const bool animated = !scene.animationSets.empty();
    if (animated) {
        e.TicksTemplate();
        e.Open("AnimTicksPerSecond", "");
        e.Int(scene.ticksPerSecond.value_or(4800), ";");
        e.EndLine();
        e.Close();
    }
    for (const auto& frame : scene.frames) NameFrames(*frame, frameNames);
    std::map<std::string, std::size_t> written;
    for (const auto& frame : scene.frames) WriteFrame(e, *frame, frameNames, meshNames, written);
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
    e.Finish();
}

std::string WriteToString(const Scene& scene, bool binary) {
    Output out(-1);
    Write(scene, binary, out);
    out.Finish();
    return std::move(out.Text());
}

bool WriteToFile(const Scene& scene, bool binary, int fd) {
    Output out(fd);
    Write(scene, binary, out);
    return out.Finish();
}

}  // namespace

char* WriteFloatText(char* out, float value) {
    return std::to_chars(out, out + kMaxFloatText, static_cast<double>(value), std::chars_format::fixed, 6).ptr;
}

std::string WriteText(const Scene& scene) { return WriteToString(scene, false); }
std::string WriteBinary(const Scene& scene) { return WriteToString(scene, true); }
bool WriteText(const Scene& scene, int fd) { return WriteToFile(scene, false, fd); }
bool WriteBinary(const Scene& scene, int fd) { return WriteToFile(scene, true, fd); }

}  // namespace orv::platform::d3dx9::xfile
