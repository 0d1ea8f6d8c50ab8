#pragma once
// Programs: a vertex and a fragment shader in GLSL 4.50 core, with tessellation control and
// evaluation shaders between them when asked for, compiled and linked, with their uniforms looked
// up by name and set by location. A program with tessellation stages draws patches only.
#include <memory>
#include <string>
#include <string_view>

namespace orv::platform::gfx {

class Program {
 public:
    // Compiles both shaders and links them. Null on failure, with what the compiler or linker said
    // in *log, headed by the stage that failed ("vertex shader:", "fragment shader:" or "link:"),
    // or the reason when the context is not open. On success *log holds any warnings (often empty).
    static std::unique_ptr<Program> Build(std::string_view vertexSource, std::string_view fragmentSource,
                                          std::string* log);
    // The same with a tessellation control and a tessellation evaluation shader (both or neither:
    // an empty source leaves both out). Their failures are headed "tessellation control shader:"
    // and "tessellation evaluation shader:".
    static std::unique_ptr<Program> Build(std::string_view vertexSource, std::string_view controlSource,
                                          std::string_view evaluationSource, std::string_view fragmentSource,
                                          std::string* log);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Locations and indices by name; -1 for a name the program does not use.
    int UniformLocation(const char* name) const;
    int UniformBlockIndex(const char* name) const;
    // Makes the uniform block read the buffer bound to `slot` (BindUniformBuffer of draw.h).
    bool SetUniformBlockSlot(int blockIndex, int slot);

    // Set `count` array elements of `components` values each (1 to 4) from `values`, starting at
    // the location. Samplers are ints (the texture unit); bools are ints. False (nothing set) for a
    // location of -1, counts out of range, a type or size that does not match the uniform, or a
    // closed context.
    bool SetFloats(int location, int components, int count, const float* values);
    bool SetInts(int location, int components, int count, const int* values);
    // 4 x 4 matrices of 16 floats, column after column (transpose: row after row).
    bool SetMatrices(int location, int count, const float* values, bool transpose);

    // Whether the program has tessellation stages (it then draws Topology::kPatchList only).
    bool tessellated() const { return tessellated_; }
    unsigned glName() const { return name_; }  // for platform/gfx's own use

 private:
    Program(unsigned name, bool tessellated) : name_(name), tessellated_(tessellated) {}
    unsigned name_;
    bool tessellated_;
};

}  // namespace orv::platform::gfx
