// HLSL to SPIR-V through glslang, SPIR-V to GLSL 4.50 core through SPIRV-Cross's C interface. Built
// into the shader compiler module (compiled/hlsl_compiler_module.h), not into the effects library.
#include "platform/effects/compiled/hlsl_compiler.h"

#include <spirv_cross_c.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <sstream>

#include "platform/effects/compiled/hlsl_compiler_module.h"

#ifndef ENABLE_HLSL
#define ENABLE_HLSL 1
#endif
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

namespace orv::platform::effects {
namespace {

void StartGlslang() {
    static std::once_flag once;
    std::call_once(once, [] { glslang::InitializeProcess(); });
}

// glslang's log lines are "ERROR: name:line: text" or "WARNING: ..."; they become the effect
// compiler's "file(line): error: text". Lines without a place (the summary) are dropped.
void AddGlslangLog(const char* log, const std::string& fileName, std::vector<std::string>* messages) {
    std::istringstream lines(log == nullptr ? "" : log);
    std::string line;
    while (std::getline(lines, line)) {
        std::string kind;
        if (line.rfind("ERROR: ", 0) == 0) {
            kind = "error";
            line.erase(0, 7);
        } else if (line.rfind("WARNING: ", 0) == 0) {
            kind = "warning";
            line.erase(0, 9);
        } else {
            continue;
        }
        // "name:line: text"; the name is ours (the file name), so find the line after its colon.
        std::string place;
        if (line.rfind(fileName + ":", 0) == 0) {
            const std::size_t start = fileName.size() + 1;
            const std::size_t end = line.find(':', start);
            if (end != std::string::npos) {
                place = "(" + line.substr(start, end - start) + ")";
                line.erase(0, end + 1);
                while (!line.empty() && line.front() == ' ') line.erase(0, 1);
            }
        }
        if (place.empty() && line.find("compilation terminated") != std::string::npos) continue;
        if (place.empty() && line.find("compilation errors") != std::string::npos) continue;
        messages->push_back(fileName + place + ": " + kind + ": " + line);
    }
}

// "TEXCOORD3" -> ("TEXCOORD", 3); the semantic is upper-cased.
SignatureElement SplitSemantic(const char* text) {
    SignatureElement element;
    std::string s = text == nullptr ? "" : text;
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::size_t digits = s.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(s[digits - 1]))) --digits;
    element.semantic = s.substr(0, digits);
    if (digits < s.size() && s.size() - digits < 5)
        element.index = static_cast<std::uint32_t>(std::stoul(s.substr(digits)));
    return element;
}

ScalarKind KindOf(spvc_basetype base) {
    switch (base) {
        case SPVC_BASETYPE_BOOLEAN:
            return ScalarKind::kBool;
        case SPVC_BASETYPE_INT32:
            return ScalarKind::kInt;
        case SPVC_BASETYPE_UINT32:
            return ScalarKind::kUInt;
        case SPVC_BASETYPE_FP32:
            return ScalarKind::kFloat;
        default:
            return ScalarKind::kOther;
    }
}

class CrossCompiler {
 public:
    CrossCompiler() { spvc_context_create(&context_); }
    ~CrossCompiler() { spvc_context_destroy(context_); }
    CrossCompiler(const CrossCompiler&) = delete;
    CrossCompiler& operator=(const CrossCompiler&) = delete;

    bool Parse(const std::vector<std::uint32_t>& spirv) {
        spvc_parsed_ir ir = nullptr;
        if (spvc_context_parse_spirv(context_, spirv.data(), spirv.size(), &ir) != SPVC_SUCCESS) return false;
        return spvc_context_create_compiler(context_, SPVC_BACKEND_GLSL, ir, SPVC_CAPTURE_MODE_TAKE_OWNERSHIP,
                                            &compiler_) == SPVC_SUCCESS &&
               spvc_compiler_create_shader_resources(compiler_, &resources_) == SPVC_SUCCESS;
    }
    std::string LastError() const { return spvc_context_get_last_error_string(context_); }
    spvc_compiler compiler() const { return compiler_; }

    std::vector<spvc_reflected_resource> List(spvc_resource_type type) const {
        const spvc_reflected_resource* list = nullptr;
        std::size_t count = 0;
        if (spvc_resources_get_resource_list_for_type(resources_, type, &list, &count) != SPVC_SUCCESS) return {};
        return {list, list + count};
    }

    ConstantBufferLayout Buffer(const spvc_reflected_resource& resource) const {
        ConstantBufferLayout layout;
        layout.name = resource.name;
        spvc_type type = spvc_compiler_get_type_handle(compiler_, resource.base_type_id);
        std::size_t size = 0;
        spvc_compiler_get_declared_struct_size(compiler_, type, &size);
        layout.size = static_cast<std::uint32_t>(size);
        layout.members = Members(resource.base_type_id);
        return layout;
    }

    // The bytes of a block that the stage's code reads (a member indexed by a variable counts
    // whole), joined where they touch, in offset order.
    std::vector<ByteRange> Reads(const spvc_reflected_resource& resource) const {
        const spvc_buffer_range* ranges = nullptr;
        std::size_t count = 0;
        std::vector<ByteRange> reads;
        if (spvc_compiler_get_active_buffer_ranges(compiler_, resource.id, &ranges, &count) != SPVC_SUCCESS) {
            return reads;
        }
        for (std::size_t i = 0; i < count; ++i) {
            reads.push_back(
                {static_cast<std::uint32_t>(ranges[i].offset), static_cast<std::uint32_t>(ranges[i].range)});
        }
        std::sort(reads.begin(), reads.end(),
                  [](const ByteRange& a, const ByteRange& b) { return a.offset < b.offset; });
        std::vector<ByteRange> joined;
        for (const ByteRange& r : reads) {
            if (!joined.empty() && r.offset <= joined.back().offset + joined.back().size) {
                const std::uint32_t end = std::max(joined.back().offset + joined.back().size, r.offset + r.size);
                joined.back().size = end - joined.back().offset;
            } else {
                joined.push_back(r);
            }
        }
        return joined;
    }

    // The members of a block or structure type, structures within it read the same way.
    std::vector<BufferMember> Members(spvc_type_id structId) const {
        std::vector<BufferMember> members;
        spvc_type type = spvc_compiler_get_type_handle(compiler_, structId);
        const unsigned count = spvc_type_get_num_member_types(type);
        for (unsigned i = 0; i < count; ++i) {
            BufferMember member;
            const char* name = spvc_compiler_get_member_name(compiler_, structId, i);
            member.name = name == nullptr ? "" : name;
            unsigned offset = 0;
            spvc_compiler_type_struct_member_offset(compiler_, type, i, &offset);
            member.offset = offset;
            const spvc_type_id memberId = spvc_type_get_member_type(type, i);
            spvc_type memberType = spvc_compiler_get_type_handle(compiler_, memberId);
            member.kind = KindOf(spvc_type_get_basetype(memberType));
            const unsigned vectorSize = spvc_type_get_vector_size(memberType);
            const unsigned spvColumns = spvc_type_get_columns(memberType);
            if (spvc_type_get_num_array_dimensions(memberType) > 0) {
                member.elements = spvc_type_get_array_dimension(memberType, 0);
                unsigned stride = 0;
                spvc_compiler_type_struct_member_array_stride(compiler_, type, i, &stride);
                member.arrayStride = stride;
            }
            std::size_t memberSize = 0;
            spvc_compiler_get_declared_struct_member_size(compiler_, type, i, &memberSize);
            member.size = static_cast<std::uint32_t>(memberSize);
            if (spvc_type_get_basetype(memberType) == SPVC_BASETYPE_STRUCT) {
                member.fields = Members(spvc_type_get_base_type_id(memberType));
            } else if (spvColumns > 1) {
                // glslang turns an HLSL RxC matrix into a SPIR-V matrix of R columns of C
                // components, so an HLSL row is a SPIR-V column.
                member.rows = spvColumns;
                member.columns = vectorSize;
                unsigned stride = 0;
                spvc_compiler_type_struct_member_matrix_stride(compiler_, type, i, &stride);
                member.matrixStride = stride;
                member.rowRegisters =
                    !spvc_compiler_has_member_decoration(compiler_, structId, i, SpvDecorationRowMajor);
            } else {
                member.rows = 1;
                member.columns = vectorSize;
            }
            members.push_back(member);
        }
        return members;
    }

    // Gives a block or structure type std140 places: each member on its alignment (4 for scalars,
    // 8 for two-component vectors, 16 for everything larger, for arrays, matrices and structures),
    // arrays with strides rounded up to 16. Answers the type's size.
    std::uint32_t PlaceStd140(spvc_type_id structId) const {
        spvc_type type = spvc_compiler_get_type_handle(compiler_, structId);
        const unsigned count = spvc_type_get_num_member_types(type);
        std::uint32_t at = 0;
        auto up = [](std::uint32_t n, std::uint32_t to) { return (n + to - 1) / to * to; };
        for (unsigned i = 0; i < count; ++i) {
            const spvc_type_id memberId = spvc_type_get_member_type(type, i);
            spvc_type memberType = spvc_compiler_get_type_handle(compiler_, memberId);
            const bool array = spvc_type_get_num_array_dimensions(memberType) > 0;
            std::uint32_t one = 0;  // one element's size
            std::uint32_t align = 16;
            if (spvc_type_get_basetype(memberType) == SPVC_BASETYPE_STRUCT) {
                one = PlaceStd140(spvc_type_get_base_type_id(memberType));
            } else if (spvc_type_get_columns(memberType) > 1) {
                unsigned stride = 16;
                spvc_compiler_type_struct_member_matrix_stride(compiler_, type, i, &stride);
                const bool rowMajor =
                    spvc_compiler_has_member_decoration(compiler_, structId, i, SpvDecorationRowMajor);
                one = stride * (rowMajor ? spvc_type_get_vector_size(memberType) : spvc_type_get_columns(memberType));
            } else {
                one = 4 * spvc_type_get_vector_size(memberType);
                align = array || one > 8 ? 16 : one;
            }
            at = up(at, align);
            spvc_compiler_set_member_decoration(compiler_, structId, i, SpvDecorationOffset, at);
            if (array) {
                const std::uint32_t stride = up(one, 16);
                spvc_compiler_set_decoration(compiler_, memberId, SpvDecorationArrayStride, stride);
                at += stride * spvc_type_get_array_dimension(memberType, 0);
            } else {
                at += one;
            }
        }
        return up(at, 16);
    }

    std::vector<SignatureElement> Interface(spvc_resource_type type) const {
        std::vector<SignatureElement> elements;
        for (const spvc_reflected_resource& resource : List(type)) {
            const char* semantic =
                spvc_compiler_get_decoration_string(compiler_, resource.id, SpvDecorationHlslSemanticGOOGLE);
            SignatureElement element = SplitSemantic(semantic != nullptr && *semantic ? semantic : resource.name);
            spvc_type t = spvc_compiler_get_type_handle(compiler_, resource.type_id);
            element.components = spvc_type_get_vector_size(t);
            element.location = static_cast<int>(resource.id);  // replaced by the caller
            elements.push_back(element);
        }
        return elements;
    }

    bool Emit(std::string* glsl) {
        spvc_compiler_options options = nullptr;
        if (spvc_compiler_create_compiler_options(compiler_, &options) != SPVC_SUCCESS) return false;
        spvc_compiler_options_set_uint(options, SPVC_COMPILER_OPTION_GLSL_VERSION, 450);
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_ES, SPVC_FALSE);
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_VULKAN_SEMANTICS, SPVC_FALSE);
        spvc_compiler_options_set_bool(options, SPVC_COMPILER_OPTION_GLSL_SEPARATE_SHADER_OBJECTS, SPVC_FALSE);
        if (spvc_compiler_install_compiler_options(compiler_, options) != SPVC_SUCCESS) return false;
        const char* source = nullptr;
        if (spvc_compiler_compile(compiler_, &source) != SPVC_SUCCESS || source == nullptr) return false;
        *glsl = source;
        return true;
    }

 private:
    spvc_context context_ = nullptr;
    spvc_compiler compiler_ = nullptr;
    spvc_resources resources_ = nullptr;
};

std::string SemanticKey(const SignatureElement& e) { return e.semantic + std::to_string(e.index); }

// "name[3]" (an element of a flattened array) -> "name" and 3; other names stay, element 0.
std::string SplitElement(const char* text, std::uint32_t* element) {
    std::string name = text == nullptr ? "" : text;
    *element = 0;
    const std::size_t open = name.find('[');
    if (open != std::string::npos && name.back() == ']') {
        *element = static_cast<std::uint32_t>(std::strtoul(name.c_str() + open + 1, nullptr, 10));
        name.erase(open);
    }
    return name;
}

// Whether GLSL's std140 rules can place the members where the HLSL layout has them: a float2 on
// 8 bytes, a float3 or float4 on 16, structures and arrays of them on 16 with 16-byte strides.
// HLSL packs a float3 right after a scalar in the same register, which std140 cannot express.
bool FitsStd140(const std::vector<BufferMember>& members) {
    for (const BufferMember& m : members) {
        const std::uint32_t align = !m.fields.empty() || m.elements > 0 || m.matrixStride != 0 ? 16
                                    : m.columns >= 3                                           ? 16
                                    : m.columns == 2                                           ? 8
                                                                                               : 4;
        if (m.offset % align != 0 || m.arrayStride % 16 != 0) return false;
        if (!FitsStd140(m.fields)) return false;
    }
    return true;
}

bool IsPositionOutput(const SignatureElement& e) { return e.semantic == "POSITION" || e.semantic == "SV_POSITION"; }

// Direct3D 9 samples pixel centres half a pixel away from OpenGL's; as the fixed-function
// program does, the vertex stage moves its position by the shift the drawing device writes to
// kHalfPixelUniform. main() is the last function SPIRV-Cross writes, and it ends the text.
void AddHalfPixelShift(std::string* glsl) {
    const std::size_t versionEnd = glsl->find('\n');
    const std::size_t mainEnd = glsl->rfind('}');
    if (versionEnd == std::string::npos || mainEnd == std::string::npos) return;
    glsl->insert(mainEnd, std::string("    gl_Position.xy += ") + kHalfPixelUniform + " * gl_Position.w;\n");
    glsl->insert(versionEnd + 1, std::string("uniform vec2 ") + kHalfPixelUniform + ";\n");
}

}  // namespace

bool CompileHlslStage(const StageRequest& request, StageLinks& links, StageShader* shader,
                      std::vector<std::string>* messages) {
    StartGlslang();
    const EShLanguage language = request.stage == ShaderStage::kVertex   ? EShLangVertex
                                 : request.stage == ShaderStage::kHull   ? EShLangTessControl
                                 : request.stage == ShaderStage::kDomain ? EShLangTessEvaluation
                                                                         : EShLangFragment;
    glslang::TShader unit(language);
    const char* text = request.source.data();
    const int length = static_cast<int>(request.source.size());
    const char* name = request.fileName.c_str();
    unit.setStringsWithLengthsAndNames(&text, &length, &name, 1);
    unit.setPreamble(request.preamble.c_str());
    unit.setEntryPoint("main");
    unit.setSourceEntryPoint(request.entry.c_str());
    unit.setEnvInput(glslang::EShSourceHlsl, language, glslang::EShClientOpenGL, 100);
    unit.setEnvClient(glslang::EShClientOpenGL, glslang::EShTargetOpenGL_450);
    unit.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    unit.setEnvTargetHlslFunctionality1();
    unit.setHlslIoMapping(true);
    unit.setAutoMapBindings(true);
    unit.setAutoMapLocations(true);
    // Arrays of textures and samplers become one variable per element ("name[2]"), so that each
    // pair of a texture element and a sampler element combines into a sampler of its own.
    unit.setFlattenUniformArrays(true);
    int flags = EShMsgReadHlsl | EShMsgSpvRules;
    if (request.dx9) flags |= EShMsgHlslDX9Compatible;
    // Constant buffers are packed as HLSL packs them (a float3 may follow a scalar in its register).
    if (!request.dx9) flags |= EShMsgHlslOffsets;
    const auto messagesFlags = static_cast<EShMessages>(flags);
    if (!unit.parse(GetDefaultResources(), 100, false, messagesFlags)) {
        AddGlslangLog(unit.getInfoLog(), request.fileName, messages);
        if (messages->empty())
            messages->push_back(request.fileName + ": error: " + request.entry + " does not compile");
        return false;
    }
    AddGlslangLog(unit.getInfoLog(), request.fileName, messages);
    glslang::TProgram program;
    program.addShader(&unit);
    if (!program.link(messagesFlags) || program.getIntermediate(language) == nullptr) {
        AddGlslangLog(program.getInfoLog(), request.fileName, messages);
        messages->push_back(request.fileName + ": error: " + request.entry + " does not link");
        return false;
    }
    shader->spirv.clear();
    glslang::SpvOptions spvOptions;
    spvOptions.validate = false;
    glslang::GlslangToSpv(*program.getIntermediate(language), shader->spirv, &spvOptions);

    CrossCompiler cross;
    if (!cross.Parse(shader->spirv)) {
        messages->push_back(request.fileName + ": error: " + request.entry + ": " + cross.LastError());
        return false;
    }
    spvc_compiler compiler = cross.compiler();
    // Constant buffers: one binding per name, shared by the stages.
    shader->buffers.clear();
    for (const spvc_reflected_resource& resource : cross.List(SPVC_RESOURCE_TYPE_UNIFORM_BUFFER)) {
        ConstantBufferLayout layout = cross.Buffer(resource);
        // The block keeps its type's name, with what GLSL does not allow in names made '_'.
        const char* typeName = spvc_compiler_get_name(compiler, resource.base_type_id);
        layout.glslName = typeName != nullptr && *typeName ? typeName : layout.name;
        for (char& c : layout.glslName) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';
        }
        if (layout.name == "$Global" || layout.name == "_Global") layout.name = "$Globals";
        const bool apart = links.pixelBuffersApart && request.stage == ShaderStage::kPixel;
        if (apart) {
            // GLSL joins blocks of one name over the stages of a program: the pixel stage's copy
            // takes a name of its own.
            layout.glslName = "orvPixel" + layout.glslName;
            spvc_compiler_set_name(compiler, resource.base_type_id, layout.glslName.c_str());
        }
        auto& bindings = apart ? links.pixelBufferBindings : links.bufferBindings;
        const auto next = static_cast<int>(links.bufferBindings.size() + links.pixelBufferBindings.size());
        auto [at, added] = bindings.emplace(layout.name, next);
        layout.binding = at->second;
        spvc_compiler_unset_decoration(compiler, resource.id, SpvDecorationDescriptorSet);
        spvc_compiler_set_decoration(compiler, resource.id, SpvDecorationBinding, static_cast<unsigned>(at->second));
        if (!FitsStd140(layout.members)) {
            // GLSL cannot read this HLSL packing: the block takes std140 places instead (members
            // move up to their alignment), and the reflection reads the places the shader uses.
            cross.PlaceStd140(resource.base_type_id);
            const std::string glslName = layout.glslName;
            layout = cross.Buffer(resource);
            layout.glslName = glslName;
            layout.binding = at->second;
            if (layout.name == "$Global" || layout.name == "_Global") layout.name = "$Globals";
        }
        layout.reads = cross.Reads(resource);
        shader->buffers.push_back(std::move(layout));
    }
    // Samplers: D3D9 combined samplers keep their names; separate textures and samplers of the
    // newer dialect become combined ones named "texture_sampler".
    shader->samplers.clear();
    shader->samplerSources.clear();
    if (!cross.List(SPVC_RESOURCE_TYPE_SEPARATE_IMAGE).empty()) {
        spvc_compiler_build_combined_image_samplers(compiler);
        const spvc_combined_image_sampler* pairs = nullptr;
        std::size_t count = 0;
        spvc_compiler_get_combined_image_samplers(compiler, &pairs, &count);
        for (std::size_t i = 0; i < count; ++i) {
            SamplerSource source;
            source.texture = SplitElement(spvc_compiler_get_name(compiler, pairs[i].image_id), &source.textureElement);
            source.sampler =
                SplitElement(spvc_compiler_get_name(compiler, pairs[i].sampler_id), &source.samplerElement);
            std::string combined = source.texture + "_" + source.sampler;
            if (source.textureElement != 0 || source.samplerElement != 0) {
                combined += "_" + std::to_string(source.textureElement) + "_" + std::to_string(source.samplerElement);
            }
            spvc_compiler_set_name(compiler, pairs[i].combined_id, combined.c_str());
            shader->samplerSources.push_back(source);
            spvc_compiler_set_decoration(compiler, pairs[i].combined_id, SpvDecorationBinding,
                                         static_cast<unsigned>(links.UnitOf(combined)));
            shader->samplers.push_back(combined);
        }
    }
    for (const spvc_reflected_resource& resource : cross.List(SPVC_RESOURCE_TYPE_SAMPLED_IMAGE)) {
        const std::string sampler = resource.name;
        spvc_compiler_unset_decoration(compiler, resource.id, SpvDecorationDescriptorSet);
        spvc_compiler_set_decoration(compiler, resource.id, SpvDecorationBinding,
                                     static_cast<unsigned>(links.UnitOf(sampler)));
        shader->samplers.push_back(sampler);
        shader->samplerSources.emplace_back();
    }
    // Stage inputs and outputs by semantic.
    const auto inputs = cross.List(SPVC_RESOURCE_TYPE_STAGE_INPUT);
    shader->inputs = cross.Interface(SPVC_RESOURCE_TYPE_STAGE_INPUT);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        SignatureElement& e = shader->inputs[i];
        int location = -1;
        if (request.stage == ShaderStage::kVertex) {
            location = links.vertexInputLocation ? links.vertexInputLocation(e.semantic, e.index) : static_cast<int>(i);
            if (location < 0) {
                messages->push_back(request.fileName + ": error: " + request.entry + ": vertex input semantic " +
                                    SemanticKey(e) + " has no place in a vertex");
                return false;
            }
        } else {
            auto [at, added] = links.varyings.emplace(SemanticKey(e), static_cast<int>(links.varyings.size()));
            location = at->second;
        }
        e.location = location;
        spvc_compiler_set_decoration(compiler, inputs[i].id, SpvDecorationLocation, static_cast<unsigned>(location));
    }
    const auto outputs = cross.List(SPVC_RESOURCE_TYPE_STAGE_OUTPUT);
    shader->outputs = cross.Interface(SPVC_RESOURCE_TYPE_STAGE_OUTPUT);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        SignatureElement& e = shader->outputs[i];
        int location = 0;
        if (request.stage != ShaderStage::kPixel) {
            if (request.stage != ShaderStage::kHull && IsPositionOutput(e)) {
                // D3D9's POSITION output is the clip-space position, as SV_Position is.
                spvc_compiler_unset_decoration(compiler, outputs[i].id, SpvDecorationLocation);
                spvc_compiler_set_decoration(compiler, outputs[i].id, SpvDecorationBuiltIn, SpvBuiltInPosition);
                e.location = -1;
                continue;
            }
            auto [at, added] = links.varyings.emplace(SemanticKey(e), static_cast<int>(links.varyings.size()));
            location = at->second;
        } else {
            location = static_cast<int>(e.index);  // COLORn and SV_TARGETn write target n
        }
        e.location = location;
        spvc_compiler_set_decoration(compiler, outputs[i].id, SpvDecorationLocation, static_cast<unsigned>(location));
    }
    if (request.stage == ShaderStage::kHull || request.stage == ShaderStage::kDomain) {
        // Partitioning and winding: the hull entry declares them, the evaluation shader carries them.
        const SpvExecutionMode* modes = nullptr;
        std::size_t count = 0;
        spvc_compiler_get_execution_modes(compiler, &modes, &count);
        auto carried = [](SpvExecutionMode m) {
            return m == SpvExecutionModeSpacingEqual || m == SpvExecutionModeSpacingFractionalEven ||
                   m == SpvExecutionModeSpacingFractionalOdd || m == SpvExecutionModeVertexOrderCw ||
                   m == SpvExecutionModeVertexOrderCcw;
        };
        if (request.stage == ShaderStage::kHull) {
            // Direct3D's tessellator has its domain's origin at the upper left, OpenGL's at the lower
            // left, which mirrors the domain: a winding Direct3D calls clockwise is OpenGL's
            // counter-clockwise, so split triangles keep the winding of their patch on both.
            links.tessellationModes.clear();
            for (std::size_t i = 0; i < count; ++i) {
                if (!carried(modes[i])) continue;
                const SpvExecutionMode mode = modes[i] == SpvExecutionModeVertexOrderCw ? SpvExecutionModeVertexOrderCcw
                                              : modes[i] == SpvExecutionModeVertexOrderCcw
                                                  ? SpvExecutionModeVertexOrderCw
                                                  : modes[i];
                links.tessellationModes.push_back(static_cast<std::uint32_t>(mode));
            }
        } else {
            bool declared = false;
            for (std::size_t i = 0; i < count; ++i) declared |= carried(modes[i]);
            if (!declared) {
                for (std::uint32_t m : links.tessellationModes)
                    spvc_compiler_set_execution_mode(compiler, static_cast<SpvExecutionMode>(m));
            }
        }
    }
    if (!cross.Emit(&shader->glsl)) {
        messages->push_back(request.fileName + ": error: " + request.entry + ": " + cross.LastError());
        return false;
    }
    if (request.stage == ShaderStage::kVertex && request.dx9) AddHalfPixelShift(&shader->glsl);
    return true;
}

}  // namespace orv::platform::effects

extern "C" __attribute__((visibility("default"))) const OrvHlslCompilerModule* orv_hlsl_compiler_module() {
    static const OrvHlslCompilerModule module{
        sizeof(orv::platform::effects::StageRequest), sizeof(orv::platform::effects::StageLinks),
        sizeof(orv::platform::effects::StageShader), &orv::platform::effects::CompileHlslStage};
    return &module;
}
