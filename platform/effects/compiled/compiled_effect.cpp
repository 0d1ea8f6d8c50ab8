// Compiling an effect: the front end, then every pass's entry points, then the parameters' places.
#include "platform/effects/compiled/compiled_effect.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cstring>

namespace orv::platform::effects {
namespace {

// True for a value that has numbers to copy into a constant buffer. A struct qualifies as soon as
// one member has a size, because PackedSize adds 0 for members of other types.
bool IsNumeric(const ParameterSource& p) {
    return p.type == ParameterType::kBool || p.type == ParameterType::kInt || p.type == ParameterType::kFloat ||
           (p.parameterClass == ParameterClass::kStruct && PackedSize(p) > 0);
}

// Stores one number of a packed value as its type keeps it.
void StoreNumber(ParameterType type, float value, std::uint8_t* at) {
    if (type == ParameterType::kFloat) {
        std::memcpy(at, &value, 4);
    } else {
        // The integer conversion drops the fraction, so 2.7 is stored as 2 and -2.7 as -2, while a
        // bool becomes exactly 0 or 1. The memcpy calls let the target have any alignment.
        const std::int32_t n =
            type == ParameterType::kBool ? (value != 0.0f ? 1 : 0) : static_cast<std::int32_t>(value);
        std::memcpy(at, &n, 4);
    }
}

// The starting value: the initializer's numbers, repeated as far as they go, zeros after.
std::vector<std::uint8_t> StartingValue(const ParameterSource& p) {
    // The packed size sets the length: surplus initializer numbers are ignored, and a parameter
    // without numbers gets an empty vector. A float4 given {1, 2} starts as 1, 2, 0, 0.
    std::vector<std::uint8_t> bytes(PackedSize(p), 0);
    const std::size_t count = bytes.size() / 4;
    for (std::size_t i = 0; i < count && i < p.initial.numbers.size(); ++i) {
        StoreNumber(NumberType(p, i), p.initial.numbers[i], &bytes[i * 4]);
    }
    return bytes;
}

// Checks the statement's profile against the stage, then hands the effect's HLSL and the entry's
// name to CompileStage. A profile that does not fit adds one message and returns false before
// anything is compiled. The links are passed on by reference and shared by the pass's stages, so
// the order of the calls matters.
bool CompileEntry(const CompiledEffect& effect, const ShaderStatement& statement, ShaderStage stage,
                  const CompileOptions& options, StageLinks& links, StageShader* shader,
                  std::vector<std::string>* messages) {
    struct Kind {
        const char* prefix;
        const char* name;
    };
    const Kind kind = stage == ShaderStage::kVertex   ? Kind{"vs_", "vertex"}
                      : stage == ShaderStage::kHull   ? Kind{"hs_", "hull"}
                      : stage == ShaderStage::kDomain ? Kind{"ds_", "domain"}
                                                      : Kind{"ps_", "pixel"};
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "vs_4_0" fits a vertex shader, "ps_4_0" does not. Passing it also guarantees three
    // characters, which the compare at position 3 below needs in order not to throw.
    if (statement.profile.rfind(kind.prefix, 0) != 0) {
        messages->push_back(options.fileName + "(" + std::to_string(statement.line) + "): error X3000: profile '" +
                            statement.profile + "' does not fit a " + kind.name + " shader");
        return false;
    }
    // The tessellation stages came with shader model 5.
    if ((stage == ShaderStage::kHull || stage == ShaderStage::kDomain) && statement.profile.compare(3, 1, "5") != 0) {
        messages->push_back(options.fileName + "(" + std::to_string(statement.line) + "): error X3000: profile '" +
                            statement.profile + "' is not a shader model 5 profile");
        return false;
    }
    StageRequest request;
    request.source = effect.source.hlsl;
    request.fileName = options.fileName;
    request.entry = statement.entry;
    request.stage = stage;
    request.preamble = options.preamble;
    // Shader model 4 and up reads textures and samplers apart; older profiles use the D3D9 forms.
    request.dx9 = statement.profile.size() > 3 && statement.profile[3] < '4';
    return CompileStage(request, links, shader, messages);
}

// A lone 4 x 4 matrix whose registers each hold a column (the usual world matrix of a draw): its
// rows turned into columns in four registers (the bits of each number move as they are, whatever its
// type), each stored at once. False, with nothing written, for any other value or a matrix that does
// not fit the buffer.
bool ScatterWholeMatrix(const ParameterSource& p, const BufferMember& member, const std::uint8_t* packed,
                        std::uint8_t* buffer, std::size_t bufferSize) {
    // The last store ends at offset + 3 * stride + 16, so a matrix at offset 32 with stride 16
    // needs a buffer of at least 96 bytes. A stride below 16 would make the four stores overlap.
    if (p.parameterClass == ParameterClass::kStruct || p.elements > 1 || p.rows != 4 || p.columns != 4 ||
        member.rows < 4 || member.columns < 4 || member.rowRegisters || member.matrixStride < 16 ||
        member.offset + 3 * static_cast<std::size_t>(member.matrixStride) + 16 > bufferSize) {
        return false;
    }
    // Loads and stores are the unaligned kind, since nothing here ensures that either pointer is a
    // multiple of 16.
    __m128 row0 = _mm_loadu_ps(reinterpret_cast<const float*>(packed));
    __m128 row1 = _mm_loadu_ps(reinterpret_cast<const float*>(packed + 16));
    __m128 row2 = _mm_loadu_ps(reinterpret_cast<const float*>(packed + 32));
    __m128 row3 = _mm_loadu_ps(reinterpret_cast<const float*>(packed + 48));
    // Counting the packed numbers from 0, row1 holds 4, 5, 6, 7 before this and 1, 5, 9, 13 after
    // it, which is the second column.
    _MM_TRANSPOSE4_PS(row0, row1, row2, row3);
    std::uint8_t* to = buffer + member.offset;
    const std::size_t stride = member.matrixStride;
    _mm_storeu_ps(reinterpret_cast<float*>(to), row0);
    _mm_storeu_ps(reinterpret_cast<float*>(to + stride), row1);
    _mm_storeu_ps(reinterpret_cast<float*>(to + 2 * stride), row2);
    _mm_storeu_ps(reinterpret_cast<float*>(to + 3 * stride), row3);
    return true;
}

}  // namespace

// Size in bytes with no padding between rows, members or elements. An element count of 0 is taken
// as one. A 4 x 4 float matrix with two elements takes 2 * 4 * 4 * 4 = 128 bytes; a struct adds up
// its members, nested ones included. ScatterValue, MemberOffset and NumberType all depend on this
// layout, so they must change together.
std::uint32_t PackedSize(const ParameterSource& p) {
    const std::uint32_t elements = std::max<std::uint32_t>(p.elements, 1);
    if (p.parameterClass == ParameterClass::kStruct) {
        std::uint32_t one = 0;
        for (const ParameterSource& m : p.members) one += PackedSize(m);
        return elements * one;
    }
    // A type without numbers takes no room, so inside a struct it does not shift the members after
    // it.
    if (p.type != ParameterType::kBool && p.type != ParameterType::kInt && p.type != ParameterType::kFloat) return 0;
    return elements * p.rows * p.columns * 4;
}

// In bytes from the start of one struct element: after a float3, the next member starts at 12. An
// index past the last member gives the size of the whole element.
std::uint32_t MemberOffset(const ParameterSource& p, std::size_t member) {
    std::uint32_t offset = 0;
    for (std::size_t i = 0; i < member && i < p.members.size(); ++i) offset += PackedSize(p.members[i]);
    return offset;
}

// The index counts 4-byte numbers over the whole value, array elements included. The remainder
// brings it into one element, and the walk then subtracts member sizes until it falls inside one.
// For an array of struct { float3 a; int b; }, number 7 is byte 28; 28 % 16 = 12, less 12 for a
// leaves 0, so the answer is the type of b. Nested structs repeat this by recursion.
ParameterType NumberType(const ParameterSource& p, std::size_t number) {
    if (p.parameterClass != ParameterClass::kStruct) return p.type;
    const std::uint32_t element = PackedSize(p) / std::max<std::uint32_t>(p.elements, 1);
    // A struct without numbers would otherwise divide by zero in the remainder below.
    if (element == 0) return ParameterType::kVoid;
    std::size_t at = (number * 4) % element;
    for (const ParameterSource& m : p.members) {
        const std::uint32_t size = PackedSize(m);
        if (at < size) return NumberType(m, at / 4);
        at -= size;
    }
    return ParameterType::kVoid;
}

// Copies a tightly packed value to its places in a constant buffer, where strides may leave gaps.
// The whole-matrix copy is tried first, structs recurse member by member, and the rest goes by
// column, by row or number by number. Gaps are not written, and numbers that would pass the end of
// the buffer are left out. The packed side has no such test: it must hold PackedSize(p) bytes.
void ScatterValue(const ParameterSource& p, const BufferMember& member, const std::uint8_t* packed,
                  std::uint8_t* buffer, std::size_t bufferSize) {
    if (ScatterWholeMatrix(p, member, packed, buffer, bufferSize)) return;
    const std::uint32_t elements = std::max<std::uint32_t>(p.elements, 1);
    if (p.parameterClass == ParameterClass::kStruct) {
        // Each element's members go to their own places in the element, found by name.
        const std::uint32_t one = PackedSize(p) / elements;
        // Element 0 is copied whatever count the member gives, so a member that is not an array
        // still gets its value. Later elements stop at the shorter of the two arrays.
        for (std::uint32_t e = 0; e < elements && (e == 0 || e < member.elements); ++e) {
            const std::size_t base = member.offset + static_cast<std::size_t>(e) * member.arrayStride;
            for (std::size_t m = 0; m < p.members.size(); ++m) {
                // A struct member without a field of its name is skipped. MemberOffset still
                // counts its bytes, so the members after it are read from the right place.
                for (const BufferMember& field : member.fields) {
                    if (field.name != p.members[m].name) continue;
                    // Field offsets count from the start of the element. The copy gets an offset
                    // from the start of the buffer, so the recursion can treat it like a top-level
                    // member: base 32 and field offset 16 give 48.
                    BufferMember placed = field;
                    placed.offset = static_cast<std::uint32_t>(base + field.offset);
                    ScatterValue(p.members[m], placed, packed + static_cast<std::size_t>(e) * one + MemberOffset(p, m),
                                 buffer, bufferSize);
                }
            }
        }
        return;
    }
    // Only the part that both sides have is copied: a float4 written to a three-column member
    // loses its last number.
    const std::uint32_t rows = std::min(p.rows, member.rows);
    const std::uint32_t columns = std::min(p.columns, member.columns);
    const bool matrix = member.matrixStride != 0;
    for (std::uint32_t e = 0; e < elements && (e == 0 || e < member.elements); ++e) {
        const std::size_t base = member.offset + static_cast<std::size_t>(e) * member.arrayStride;
        const std::uint8_t* element = packed + static_cast<std::size_t>(e) * p.rows * p.columns * 4;
        // Testing columns > 0 first keeps columns - 1 from wrapping round, and the stride test
        // keeps a column from running into the next. With 4 rows, 3 columns and stride 16 the last
        // byte written is base + 47, so base + 48 must fit.
        if (matrix && !member.rowRegisters && rows > 0 && columns > 0 && rows * 4 <= member.matrixStride &&
            base + (columns - 1) * static_cast<std::size_t>(member.matrixStride) + rows * 4 <= bufferSize) {
            // Each register holds a column: the whole matrix fits, so no number needs a bounds test.
            for (std::uint32_t c = 0; c < columns; ++c) {
                std::uint8_t* column = buffer + base + c * static_cast<std::size_t>(member.matrixStride);
                for (std::uint32_t r = 0; r < rows; ++r) {
                    // The step between packed rows is p.columns, not the reduced column count. In
                    // a source with 3 columns, row 2 of column 1 is number 2 * 3 + 1 = 7.
                    std::memcpy(column + r * 4, element + (static_cast<std::size_t>(r) * p.columns + c) * 4, 4);
                }
            }
            continue;
        }
        for (std::uint32_t r = 0; r < rows; ++r) {
            // A row lies in consecutive bytes on both sides unless the buffer keeps the matrix's
            // columns in its registers: one copy when it fits.
            const std::size_t rowTo = matrix ? base + static_cast<std::size_t>(r) * member.matrixStride : base;
            const std::size_t rowFrom = ((static_cast<std::size_t>(e) * p.rows + r) * p.columns) * 4;
            // A row that does not fit goes on to the loop below, which still writes the numbers
            // that do: a float4 at offset 0 of an 8-byte buffer gets its first two.
            if ((!matrix || member.rowRegisters) && rowTo + columns * 4 <= bufferSize) {
                std::memcpy(buffer + rowTo, packed + rowFrom, columns * 4);
                continue;
            }
            for (std::uint32_t c = 0; c < columns; ++c) {
                std::size_t to = base + c * 4;
                if (matrix) {
                    // The register is chosen by the row in one layout and by the column in the
                    // other. With stride 16, row 1 and column 2 land at base + 24 when registers
                    // hold rows, and at base + 36 when they hold columns.
                    to = member.rowRegisters ? base + r * member.matrixStride + c * 4
                                             : base + c * member.matrixStride + r * 4;
                }
                const std::size_t from = ((static_cast<std::size_t>(e) * p.rows + r) * p.columns + c) * 4;
                if (to + 4 <= bufferSize) std::memcpy(buffer + to, packed + from, 4);
            }
        }
    }
}

// Parses the text, compiles the entries of each pass, then joins the constant buffers and places
// the parameters. The last step runs only when everything compiled, so after a failure the
// buffers, places and values stay empty. Both pointers must be valid, and whatever the effect held
// before is discarded.
bool CompileEffect(std::string_view text, const CompileOptions& options, CompiledEffect* effect,
                   std::vector<std::string>* messages) {
    *effect = CompiledEffect{};
    effect->fileName = options.fileName;
    if (!ParseEffect(text, options.fileName, options.dialect, &effect->source, messages)) return false;
    bool ok = true;
    for (const TechniqueSource& technique : effect->source.techniques) {
        std::vector<CompiledPass> passes;
        for (const PassSource& pass : technique.passes) {
            CompiledPass compiled;
            // Each pass starts with fresh links, and these options must be in them before the
            // first entry is compiled.
            compiled.links.vertexInputLocation = options.vertexInputLocation;
            compiled.links.pixelBuffersApart = options.pixelBuffersApart;
            if (pass.vertexShader.present) {
                compiled.hasVertex = CompileEntry(*effect, pass.vertexShader, ShaderStage::kVertex, options,
                                                  compiled.links, &compiled.vertex, messages);
                // A failed entry does not end the work: the other stages and passes are still
                // compiled, so one run gathers the messages of them all.
                ok &= compiled.hasVertex;
            }
            // The hull entry before the domain entry: the domain entry takes over its partitioning.
            if (pass.hullShader.present) {
                compiled.hasHull = CompileEntry(*effect, pass.hullShader, ShaderStage::kHull, options, compiled.links,
                                                &compiled.hull, messages);
                ok &= compiled.hasHull;
            }
            if (pass.domainShader.present) {
                compiled.hasDomain = CompileEntry(*effect, pass.domainShader, ShaderStage::kDomain, options,
                                                  compiled.links, &compiled.domain, messages);
                ok &= compiled.hasDomain;
            }
            if (pass.pixelShader.present) {
                compiled.hasPixel = CompileEntry(*effect, pass.pixelShader, ShaderStage::kPixel, options,
                                                 compiled.links, &compiled.pixel, messages);
                ok &= compiled.hasPixel;
            }
            // With ok still true, these pairing tests speak up only when nothing failed before, so
            // a shader that did not compile is not also reported as absent.
            if (pass.hullShader.present != pass.domainShader.present && ok) {
                messages->push_back(
                    options.fileName + "(" + std::to_string(std::max(pass.hullShader.line, pass.domainShader.line)) +
                    "): error X3000: pass '" + pass.name + "' needs both a hull and a domain shader, or neither");
                ok = false;
            }
            if (pass.hullShader.present && !pass.vertexShader.present && ok) {
                messages->push_back(options.fileName + "(" + std::to_string(pass.hullShader.line) +
                                    "): error X3000: pass '" + pass.name +
                                    "' has a hull shader without a vertex shader");
                ok = false;
            }
            // A pass with neither shader is accepted here.
            if (compiled.hasVertex != compiled.hasPixel && ok) {
                messages->push_back(options.fileName + "(" +
                                    std::to_string(std::max(pass.vertexShader.line, pass.pixelShader.line)) +
                                    "): error X3000: pass '" + pass.name + "' needs both a vertex and a pixel shader");
                ok = false;
            }
            // Kept even when an entry failed, so passes stay in step with the technique's own
            // list.
            passes.push_back(std::move(compiled));
        }
        effect->passes.push_back(std::move(passes));
    }
    // The order within the errors and within the rest is kept: warning A, error B, warning C,
    // error D becomes B, D, A, C.
    if (!ok) {
        // Errors first: the caller's first line names the fault.
        std::stable_partition(messages->begin(), messages->end(),
                              [](const std::string& m) { return m.find(": error") != std::string::npos; });
        return false;
    }
    // The constant buffers, joined by name over every stage.
    auto join = [&](const StageShader& stage) {
        // The first layout seen for a name stays unless a later one is larger: sizes 64, 96 and 80
        // leave the one of 96. The replacement is made in place, so a buffer keeps its index.
        for (const ConstantBufferLayout& layout : stage.buffers) {
            auto found = std::find_if(effect->buffers.begin(), effect->buffers.end(),
                                      [&](const ConstantBufferLayout& b) { return b.name == layout.name; });
            if (found == effect->buffers.end()) {
                effect->buffers.push_back(layout);
            } else if (layout.size > found->size) {
                *found = layout;
            }
        }
    };
    for (const auto& technique : effect->passes) {
        for (const CompiledPass& pass : technique) {
            join(pass.vertex);
            join(pass.hull);
            join(pass.domain);
            join(pass.pixel);
        }
    }
    for (const ParameterSource& p : effect->source.parameters) {
        ParameterPlace place;
        // The break below leaves only the inner loop; the test on place.buffer ends the outer one.
        // A name found in several buffers therefore gets its place in the first of them.
        for (std::size_t b = 0; b < effect->buffers.size() && place.buffer < 0; ++b) {
            for (const BufferMember& m : effect->buffers[b].members) {
                if (m.name == p.name && IsNumeric(p)) {
                    place.buffer = static_cast<int>(b);
                    place.member = m;
                    break;
                }
            }
        }
        // Added for every parameter, placed or not, so that places and values share the index of
        // source.parameters.
        effect->places.push_back(place);
        effect->values.push_back(StartingValue(p));
    }
    return true;
}

}  // namespace orv::platform::effects
