/*
 * Turns a shader description into a flat block of bytes and back. The block holds the magic, its
 * total size, the stage and the source, then counted lists of vertex inputs, constant buffers and
 * textures. Fields carry no tags, so the writer and the reader must handle them in exactly the
 * same order, and a change to one needs the same change in the other. Both run the same check, the
 * writer before it emits anything and the reader after it has parsed everything.
 */
#include "platform/d3d11/shader_bytecode.h"

#include <cstring>
#include <set>
#include <utility>

namespace orv::platform::d3d11 {
namespace {

// Accepts ASCII letters, underscores and, after the first character, digits: "uv0" passes, "0uv"
// does not. The explicit ranges keep the answer independent of the locale and refuse bytes above
// 127.
bool IsIdentifier(const std::string& name) {
    if (name.empty() || name.size() > kMaxShaderNameBytes) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0)) return false;
    }
    return true;
}

// The checks both sides share, so that what the writer accepts the reader accepts.
bool Check(const ShaderBytecode& shader, std::string* error) {
    // Returns false so that each check can report and leave in one statement. The first broken
    // rule is the one reported, and a null error pointer just drops the text.
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // The reader casts a raw word to the enum, so the value may match no enumerator. Compute is
    // taken as the highest stage; one numbered above it would be refused until this bound moves.
    if (static_cast<std::uint32_t>(shader.stage) > static_cast<std::uint32_t>(ShaderStage::Compute))
        return fail("unknown shader stage");
    if (shader.glslSource.size() > kMaxShaderSourceBytes) return fail("shader source too long");
    // A std::string can carry a NUL, but the source would end there wherever it is passed on as a
    // C string.
    if (shader.glslSource.find('\0') != std::string::npos) return fail("shader source holds a NUL byte");
    if (!shader.inputs.empty() && shader.stage != ShaderStage::Vertex)
        return fail("only a vertex shader has an input signature");
    if (shader.inputs.size() > kMaxShaderInputs) return fail("too many vertex inputs");
    if (shader.constantBuffers.size() > kMaxConstantBufferSlots) return fail("too many constant buffers");
    if (shader.textures.size() > kMaxTextureSlots) return fail("too many textures");
    std::set<std::uint32_t> locations;
    // Name and index count together: TEXCOORD 0 and TEXCOORD 1 can stand side by side, but
    // TEXCOORD 0 twice is refused.
    std::set<std::pair<std::string, std::uint32_t>> semantics;
    for (const ShaderInputElement& input : shader.inputs) {
        if (!IsIdentifier(input.semanticName)) return fail("vertex input semantic is not a name");
        if (input.location >= kMaxShaderInputs) return fail("vertex input location out of range");
        if (input.format == 0) return fail("vertex input without a format");
        if (!locations.insert(input.location).second) return fail("two vertex inputs at one location");
        if (!semantics.insert({input.semanticName, input.semanticIndex}).second)
            return fail("two vertex inputs with one semantic");
    }
    std::set<std::uint32_t> bufferSlots;
    std::set<std::string> names;
    for (const ShaderConstantBuffer& buffer : shader.constantBuffers) {
        if (!IsIdentifier(buffer.blockName)) return fail("constant buffer block is not a name");
        if (buffer.slot >= kMaxConstantBufferSlots) return fail("constant buffer slot out of range");
        // insert().second is false when the value was already in the set, which is how the
        // duplicate checks here work.
        if (!bufferSlots.insert(buffer.slot).second) return fail("two constant buffers at one slot");
        if (!names.insert(buffer.blockName).second) return fail("two constant buffers with one name");
    }
    // Uniqueness is on the pair, so one texture slot may appear with two sampler slots, as two
    // bindings. Each of them still needs a sampler name of its own.
    std::set<std::pair<std::uint32_t, std::uint32_t>> pairs;
    std::set<std::string> samplerNames;
    for (const ShaderTextureBinding& texture : shader.textures) {
        if (!IsIdentifier(texture.samplerName)) return fail("texture sampler is not a name");
        if (texture.textureSlot >= kMaxTextureSlots) return fail("texture slot out of range");
        if (texture.samplerSlot >= kMaxSamplerSlots) return fail("sampler slot out of range");
        const auto dimension = static_cast<std::uint32_t>(texture.dimension);
        if (dimension < 1 || dimension > 4) return fail("unknown texture dimension");
        if (!pairs.insert({texture.textureSlot, texture.samplerSlot}).second)
            return fail("two textures with one texture and sampler slot");
        if (!samplerNames.insert(texture.samplerName).second) return fail("two textures with one sampler name");
    }
    return true;
}

class Writer {
 public:
    void Word(std::uint32_t value) {
        // Lowest byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
        for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
    // Writes the length and then the characters, with no terminator: "abc" takes 4 + 3 = 7 bytes.
    void Text(const std::string& text) {
        Word(static_cast<std::uint32_t>(text.size()));
        bytes_.insert(bytes_.end(), text.begin(), text.end());
    }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

 private:
    std::vector<std::uint8_t> bytes_;
};

// Reads words and strings, refusing anything that runs past the end.
class Reader {
 public:
    // Borrows the bytes without copying, so they must outlive the reader.
    Reader(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}
    bool Word(std::uint32_t* value) {
        // at_ does not pass size_, so this subtraction cannot wrap, whereas a sum such as at_ + 4
        // could overflow.
        if (size_ - at_ < 4) return false;
        *value = 0;
        // The cast comes before the shift because a byte of 0x80 or more, moved up by 24 as a
        // plain int, would reach the sign bit.
        for (int i = 0; i < 4; ++i) *value |= static_cast<std::uint32_t>(bytes_[at_ + i]) << (8 * i);
        at_ += 4;
        return true;
    }
    bool Text(std::size_t limit, std::string* text) {
        std::uint32_t count = 0;
        // Word must run first, as it fills count for the other two tests. On failure the position
        // may already be past the length, so the caller has to give up, not retry.
        if (!Word(&count) || count > limit || size_ - at_ < count) return false;
        text->assign(reinterpret_cast<const char*>(bytes_ + at_), count);
        at_ += count;
        return true;
    }
    // Bounding the count here lets the caller resize a vector by it: a damaged count in the
    // billions is refused before any memory is asked for.
    bool Count(std::uint32_t limit, std::uint32_t* count) { return Word(count) && *count <= limit; }
    bool AtEnd() const { return at_ == size_; }

 private:
    const std::uint8_t* bytes_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace

// An empty vector means failure and cannot be mistaken for a result: even a shader with no source
// and empty lists takes 28 bytes.
std::vector<std::uint8_t> WriteShaderBytecode(const ShaderBytecode& shader, std::string* error) {
    if (!Check(shader, error)) return {};
    Writer out;
    // Byte by byte: GCC 12 at -O2 takes a range insert into the empty vector for an overflow.
    for (const char c : kShaderBytecodeMagic) out.bytes().push_back(static_cast<std::uint8_t>(c));
    out.Word(0);  // the total size, filled in below
    out.Word(static_cast<std::uint32_t>(shader.stage));
    out.Text(shader.glslSource);
    out.Word(static_cast<std::uint32_t>(shader.inputs.size()));
    for (const ShaderInputElement& input : shader.inputs) {
        out.Text(input.semanticName);
        out.Word(input.semanticIndex);
        out.Word(input.location);
        out.Word(input.format);
    }
    out.Word(static_cast<std::uint32_t>(shader.constantBuffers.size()));
    for (const ShaderConstantBuffer& buffer : shader.constantBuffers) {
        out.Text(buffer.blockName);
        out.Word(buffer.slot);
        out.Word(buffer.byteSize);
    }
    out.Word(static_cast<std::uint32_t>(shader.textures.size()));
    for (const ShaderTextureBinding& texture : shader.textures) {
        out.Text(texture.samplerName);
        out.Word(texture.textureSlot);
        out.Word(texture.samplerSlot);
        out.Word(static_cast<std::uint32_t>(texture.dimension));
    }
    std::vector<std::uint8_t>& bytes = out.bytes();
    const auto total = static_cast<std::uint32_t>(bytes.size());
    // Patches the size over the placeholder, right after the 4 magic bytes. The total includes the
    // magic and the size word itself, so the smallest block stores 28.
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<std::uint8_t>(total >> (8 * i));
    // bytes is a reference to the writer's member, so a plain return would copy the whole block;
    // the move hands it over.
    return std::move(bytes);
}

// Looks at the first 4 bytes only, so true does not promise that the rest can be read. The null
// and size tests must come before memcmp.
bool LooksLikeShaderBytecode(const void* bytes, std::size_t size) {
    return bytes && size >= 4 && std::memcmp(bytes, kShaderBytecodeMagic, 4) == 0;
}

// Parses into a local and moves it to *shader only once everything has passed, so a failed read
// leaves the caller's object as it was.
bool ReadShaderBytecode(const void* bytes, std::size_t size, ShaderBytecode* shader, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (!LooksLikeShaderBytecode(bytes, size)) return fail("not shader bytecode (wrong magic)");
    // The magic test has ensured at least 4 bytes, so size - 4 cannot wrap.
    Reader in(static_cast<const std::uint8_t*>(bytes) + 4, size - 4);
    std::uint32_t total = 0, stage = 0, count = 0;
    // Compares with the full size, not the reader's shorter one, because the stored total counts
    // the magic. Truncated and padded blocks both stop here.
    if (!in.Word(&total) || total != size) return fail("shader bytecode size does not match its bytes");
    if (!in.Word(&stage)) return fail("shader bytecode cut short");
    ShaderBytecode read;
    read.stage = static_cast<ShaderStage>(stage);
    if (!in.Text(kMaxShaderSourceBytes, &read.glslSource)) return fail("shader source runs past the end");
    if (!in.Count(kMaxShaderInputs, &count)) return fail("vertex input count cut short or too large");
    read.inputs.resize(count);
    // The chained || reads the fields from left to right and stops at the first failure, so its
    // order has to match the writer's.
    for (ShaderInputElement& input : read.inputs)
        if (!in.Text(kMaxShaderNameBytes, &input.semanticName) || !in.Word(&input.semanticIndex) ||
            !in.Word(&input.location) || !in.Word(&input.format))
            return fail("vertex input runs past the end");
    if (!in.Count(kMaxConstantBufferSlots, &count)) return fail("constant buffer count cut short or too large");
    read.constantBuffers.resize(count);
    for (ShaderConstantBuffer& buffer : read.constantBuffers)
        if (!in.Text(kMaxShaderNameBytes, &buffer.blockName) || !in.Word(&buffer.slot) || !in.Word(&buffer.byteSize))
            return fail("constant buffer runs past the end");
    if (!in.Count(kMaxTextureSlots, &count)) return fail("texture count cut short or too large");
    read.textures.resize(count);
    for (ShaderTextureBinding& texture : read.textures) {
        // Word needs a std::uint32_t to write to, so the enum is set by a cast afterwards; its
        // range is tested by Check.
        std::uint32_t dimension = 0;
        if (!in.Text(kMaxShaderNameBytes, &texture.samplerName) || !in.Word(&texture.textureSlot) ||
            !in.Word(&texture.samplerSlot) || !in.Word(&dimension))
            return fail("texture runs past the end");
        texture.dimension = static_cast<TextureDimension>(dimension);
    }
    // A matching total does not prove that the lists fill the block: they may end early, and the
    // remaining bytes are refused here.
    if (!in.AtEnd()) return fail("bytes left over after the shader bytecode");
    // Parsing has bounded only lengths and counts. Names, slot ranges, duplicates and the enum
    // values are tested here, and Check has already set the error text.
    if (!Check(read, error)) return false;
    *shader = std::move(read);
    return true;
}

}  // namespace orv::platform::d3d11
