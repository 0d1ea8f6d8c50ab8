#pragma once
// Vertex layouts: where each vertex attribute comes from (stream, byte offset, format), which
// buffer feeds each stream (with its offset and stride), and the index buffer of indexed draws.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/gfx/buffers.h"

namespace orv::platform::gfx {

enum class AttributeFormat {
    kFloat1,
    kFloat2,
    kFloat3,
    kFloat4,
    kUByte4,      // four bytes read as floats 0 to 255 (a vec4 input)
    kUByte4Norm,  // four bytes read as floats 0 to 1 (a vec4 input)
    kUByte4Int,   // four bytes read as unsigned integers (a uvec4 input)
    kBgra8Norm,   // a little-endian 0xAARRGGBB word (bytes B, G, R, A) read as red, green, blue,
                  // alpha 0 to 1 (a vec4 input)
};

struct VertexAttribute {
    int location = 0;          // the shader's input location
    int stream = 0;            // 0 to kMaxStreams - 1
    std::uint32_t offset = 0;  // bytes from the start of the stream's vertex
    AttributeFormat format = AttributeFormat::kFloat3;
};

enum class IndexType { kUInt8, kUInt16, kUInt32 };

inline constexpr int kMaxStreams = 16;

class VertexLayout {
 public:
    // Null when the context is not open, or an attribute's location, stream or format is out of
    // range, or two attributes share a location.
    static std::unique_ptr<VertexLayout> Create(std::span<const VertexAttribute> attributes);
    ~VertexLayout();
    VertexLayout(const VertexLayout&) = delete;
    VertexLayout& operator=(const VertexLayout&) = delete;

    // Feeds the stream from the buffer, starting `offset` bytes in, one vertex every `stride` bytes
    // (null: the stream has no buffer). The buffer must outlive its use here.
    bool SetVertexBuffer(int stream, const Buffer* buffer, std::size_t offset, int stride);
    // The index buffer of indexed draws, its index size, and the byte offset of index 0 (a multiple
    // of the index size). Null: none.
    bool SetIndexBuffer(const Buffer* buffer, IndexType type, std::size_t offset = 0);

    bool HasIndexBuffer() const { return indexBuffer_ != nullptr; }
    IndexType indexType() const { return indexType_; }
    std::size_t indexOffset() const { return indexOffset_; }
    unsigned glName() const { return name_; }  // for platform/gfx's own use

 private:
    explicit VertexLayout(unsigned name) : name_(name) {}
    unsigned name_;
    const Buffer* indexBuffer_ = nullptr;
    IndexType indexType_ = IndexType::kUInt16;
    std::size_t indexOffset_ = 0;
};

}  // namespace orv::platform::gfx
