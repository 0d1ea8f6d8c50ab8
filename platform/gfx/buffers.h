#pragma once
// Buffers: bytes in the context's memory that serve as vertex data (layouts.h), index data
// (VertexLayout::SetIndexBuffer) or uniform blocks (BindUniformBuffer of draw.h); one buffer may
// serve any of these.
#include <cstddef>
#include <memory>

namespace orv::platform::gfx {

enum class BufferUsage {
    kStatic,   // written rarely
    kDynamic,  // rewritten often (every frame)
};

enum class MapMode {
    kRead,              // reads the contents
    kWrite,             // writes part of the range; the rest keeps its contents
    kReadWrite,         // reads and writes
    kWriteDiscard,      // writes, and the whole buffer's old contents are given up: no waiting for
                        // draws that still read them (they keep reading the old contents)
    kWriteNoOverwrite,  // writes a range that no pending draw reads: no waiting, no copy
};

class Buffer {
 public:
    // A buffer of `size` bytes, filled from `initial` when given (else its contents are undefined).
    // Null when the context is not open, the size is 0, or OpenGL cannot allocate it.
    static std::unique_ptr<Buffer> Create(std::size_t size, BufferUsage usage, const void* initial = nullptr);
    // A dynamic buffer of `size` bytes that stays mapped for writing as long as it lives (persistent
    // and coherent): bytes written at writable() are what draws issued afterwards read, with no map
    // call between. Nothing waits for earlier draws: the writer must leave alone the bytes that a
    // draw issued before still reads (an EventQuery issued after that draw tells when it is done).
    // Map, Write and Invalidate refuse it. Null as for Create, or when the storage cannot be mapped.
    static std::unique_ptr<Buffer> CreateWritable(std::size_t size);
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    std::size_t size() const { return size_; }
    BufferUsage usage() const { return usage_; }

    // Maps `size` bytes from `offset` (size 0: to the end) and answers their address. Null when the
    // range is not inside the buffer, the buffer is already mapped, the mode is unknown or the
    // context is not open. The buffer may not be drawn from while it is mapped.
    void* Map(MapMode mode, std::size_t offset = 0, std::size_t size = 0);
    // Ends the mapping. False when nothing was mapped, or when OpenGL reports that the contents were
    // lost while mapped (they must be written again).
    bool Unmap();
    bool IsMapped() const { return mapped_; }
    // The mapping of a buffer made by CreateWritable; null for any other buffer.
    void* writable() const { return writable_; }

    // Copies `size` bytes from `data` into the buffer at `offset`; draws issued before read the old
    // contents. False when the range is not inside the buffer, the buffer is mapped or the context
    // is not open.
    bool Write(std::size_t offset, const void* data, std::size_t size);
    // Gives up the whole contents: draws issued before keep reading the old ones, and the contents
    // are undefined until written again. False while mapped or when the context is not open.
    bool Invalidate();

    unsigned glName() const { return name_; }  // for platform/gfx's own use

 private:
    Buffer(unsigned name, std::size_t size, BufferUsage usage) : name_(name), size_(size), usage_(usage) {}

    unsigned name_;
    std::size_t size_;
    BufferUsage usage_;
    bool mapped_ = false;
    void* writable_ = nullptr;
};

}  // namespace orv::platform::gfx
