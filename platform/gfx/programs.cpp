/*
 * Compiles and links shader programs and sets their uniforms. Build turns each source into a
 * shader object, links them into one program, and collects the driver's messages in one text; the
 * shader objects are gone by the time it returns. Uniform values are written straight to the
 * program by name, so it need not be the one bound for drawing. The value setters share one
 * pattern: check the arguments, take the context, clear old errors, make the call, and report
 * failure if OpenGL raised an error.
 */
#include "platform/gfx/programs.h"

#include <vector>

#include "platform/gfx/context.h"
#include "platform/gfx/internal/bindings.h"
#include "platform/gfx/internal/context_held.h"
#include "platform/gfx/internal/gl_api.h"
#include "platform/gfx/internal/gl_errors.h"

namespace orv::platform::gfx {
namespace {

// The length OpenGL reports includes the closing zero and is 0 when there is no log. The buffer
// therefore has at least one zeroed byte, and an absent log comes back as an empty string.
std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

// Works as ShaderLog does, but on the log of the link step; programs and shaders have separate
// queries.
std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

// A compiled shader, or 0 with the compiler's words in `log`.
GLuint Compile(GLenum stage, std::string_view source, const char* heading, std::string& log) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.data();
    // The length is passed because a string_view need not end in a zero byte.
    const auto length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    const std::string words = ShaderLog(shader);
    if (compiled != GL_TRUE) {
        // Assigns rather than appends: a failure replaces the warnings of earlier stages, so the
        // log holds only the error that stopped the build. Warnings from a stage that compiled are
        // added below instead.
        log = std::string(heading) + "\n" + (words.empty() ? "(the compiler gave no reason)" : words);
        glDeleteShader(shader);
        return 0;
    }
    if (!words.empty()) log += std::string(heading) + "\n" + words;
    return shader;
}

// The limit of 1 to 4 components keeps `components - 1` inside the table of setters. A location of
// -1, which OpenGL would quietly ignore, is refused, so setting a uniform that was not found
// returns false.
bool ValidShape(int location, int components, int count) {
    return location >= 0 && components >= 1 && components <= 4 && count >= 1;
}

// glProgramUniform{1,2,3,4}{f,i}v, by component count.
template <typename T>
using VectorSetter = void (*)(GLuint, GLint, GLsizei, const T*);

// Picks the entry point by component count and lets OpenGL judge the rest, such as a value type
// that does not match the uniform. `count` is in vectors, not numbers: 3 components with a count
// of 2 read 6 values from `values`.
template <typename T>
bool SetVectors(GLuint program, int location, int components, int count, const T* values,
                const VectorSetter<T> (&setters)[4]) {
    if (!ValidShape(location, components, count) || values == nullptr) return false;
    CurrentContext context;
    if (!context.ok()) return false;
    internal::ClearGlErrors();
    setters[components - 1](program, location, count, values);
    return !internal::GlFailed();
}

}  // namespace

std::unique_ptr<Program> Program::Build(std::string_view vertexSource, std::string_view fragmentSource,
                                        std::string* log) {
    // Two empty sources select the build without tessellation stages.
    return Build(vertexSource, {}, {}, fragmentSource, log);
}

// Returns null on failure. A given `log` is overwritten in every case: with the reason on failure,
// with any warnings on success, or with an empty text when there is nothing to say.
std::unique_ptr<Program> Program::Build(std::string_view vertexSource, std::string_view controlSource,
                                        std::string_view evaluationSource, std::string_view fragmentSource,
                                        std::string* log) {
    std::string words;
    std::unique_ptr<Program> built;
    CurrentContext context;
    const bool tessellated = !controlSource.empty() || !evaluationSource.empty();
    if (!context.ok()) {
        words = "no OpenGL context";
    } else if (tessellated && (controlSource.empty() || evaluationSource.empty())) {
        words = "link:\na tessellation control shader and a tessellation evaluation shader come together";
    } else {
        struct Stage {
            GLenum kind;
            std::string_view source;
            const char* heading;
        };
        std::vector<Stage> stages = {{GL_VERTEX_SHADER, vertexSource, "vertex shader:"}};
        if (tessellated) {
            stages.push_back({GL_TESS_CONTROL_SHADER, controlSource, "tessellation control shader:"});
            stages.push_back({GL_TESS_EVALUATION_SHADER, evaluationSource, "tessellation evaluation shader:"});
        }
        stages.push_back({GL_FRAGMENT_SHADER, fragmentSource, "fragment shader:"});
        std::vector<GLuint> shaders;
        for (const Stage& stage : stages) {
            const GLuint shader = Compile(stage.kind, stage.source, stage.heading, words);
            // Stops at the first stage that fails. Compile has already deleted that shader, so the
            // list holds only those that still need deleting.
            if (shader == 0) break;
            shaders.push_back(shader);
        }
        // The sizes match only when every stage compiled; otherwise linking is skipped and `words`
        // already has the reason.
        if (shaders.size() == stages.size()) {
            const GLuint program = glCreateProgram();
            for (GLuint shader : shaders) glAttachShader(program, shader);
            glLinkProgram(program);
            // The linked program keeps its own executable. A shader that stayed attached would
            // only be marked by glDeleteShader and would live as long as the program.
            for (GLuint shader : shaders) glDetachShader(program, shader);
            GLint linked = GL_FALSE;
            glGetProgramiv(program, GL_LINK_STATUS, &linked);
            const std::string linkWords = ProgramLog(program);
            if (linked == GL_TRUE) {
                if (!linkWords.empty()) words += "link:\n" + linkWords;
                built.reset(new Program(program, tessellated));
            } else {
                words = "link:\n" + (linkWords.empty() ? std::string("(the linker gave no reason)") : linkWords);
                glDeleteProgram(program);
            }
        }
        // Runs after success, a failed link and a compile that stopped part way alike, so no
        // shader object outlives the build.
        for (GLuint shader : shaders) glDeleteShader(shader);
    }
    if (log != nullptr) *log = words;
    return built;
}

Program::~Program() {
    CurrentContext context;
    if (!internal::ContextHeld()) return;
    // Unbinds first: OpenGL only marks a program for deletion while it is in use, and the record
    // of what is bound must not keep this address.
    internal::ForgetBound(this);
    glDeleteProgram(name_);
}

// Gives -1 for a null name and a missing context as well as for a name that is no active uniform,
// which includes one the linker dropped because no stage used it. The driver is asked on each
// call, so a caller that sets a uniform often should keep the result.
int Program::UniformLocation(const char* name) const {
    CurrentContext context;
    return context.ok() && name != nullptr ? glGetUniformLocation(name_, name) : -1;
}

int Program::UniformBlockIndex(const char* name) const {
    CurrentContext context;
    if (!context.ok() || name == nullptr) return -1;
    const GLuint index = glGetUniformBlockIndex(name_, name);
    // OpenGL marks an unknown block with the largest unsigned value; it becomes -1 so that callers
    // can test for a negative index as with uniform locations.
    return index == GL_INVALID_INDEX ? -1 : static_cast<int>(index);
}

bool Program::SetUniformBlockSlot(int blockIndex, int slot) {
    CurrentContext context;
    if (!context.ok() || blockIndex < 0 || slot < 0 || slot >= Limits().maxUniformBuffers) return false;
    GLint blocks = 0;
    glGetProgramiv(name_, GL_ACTIVE_UNIFORM_BLOCKS, &blocks);
    // Valid indices run from 0 to `blocks` - 1. With this and the slot check above, both arguments
    // are in range before the binding call, which is why no error check follows it.
    if (blockIndex >= blocks) return false;
    glUniformBlockBinding(name_, static_cast<GLuint>(blockIndex), static_cast<GLuint>(slot));
    return true;
}

bool Program::SetFloats(int location, int components, int count, const float* values) {
    // The entry points are read at each call: they are filled when the context is made.
    const VectorSetter<GLfloat> setters[4] = {glProgramUniform1fv, glProgramUniform2fv, glProgramUniform3fv,
                                              glProgramUniform4fv};
    return SetVectors(name_, location, components, count, values, setters);
}

// Sampler uniforms are set through here too, with one component holding the texture unit. OpenGL
// raises an error for a float uniform, and the result is then false.
bool Program::SetInts(int location, int components, int count, const int* values) {
    const VectorSetter<GLint> setters[4] = {glProgramUniform1iv, glProgramUniform2iv, glProgramUniform3iv,
                                            glProgramUniform4iv};
    return SetVectors(name_, location, components, count, values, setters);
}

bool Program::SetMatrices(int location, int count, const float* values, bool transpose) {
    // A matrix has no component count, so 1 is passed merely to satisfy that part of the check.
    if (!ValidShape(location, 1, count) || values == nullptr) return false;
    CurrentContext context;
    if (!context.ok()) return false;
    internal::ClearGlErrors();
    // Reads 16 floats for each matrix. Untransposed, they are taken column by column, so the
    // fourth column starts at values[12]; with `transpose` they are taken row by row, and that
    // column comes from values[3], [7], [11] and [15].
    glProgramUniformMatrix4fv(name_, location, count, transpose ? GL_TRUE : GL_FALSE, values);
    return !internal::GlFailed();
}

}  // namespace orv::platform::gfx
