#pragma once
// The Direct3D 9-shaped view of a compiled effect (the ID3DXEffect calls), on the Direct3D
// 9-shaped device: parameters, annotations, techniques and passes by index, name or semantic as
// handles; typed Set and Get of values, strings and textures; Begin, BeginPass, CommitChanges,
// EndPass and End, which apply a pass's program, values, textures, sampler states and render states
// to the device.
//
// Handles are addresses of the effect's own records; a handle the effect did not give (or null) is
// refused (D3DERR_INVALIDCALL, or a null handle from the lookups). Values set outside a pass reach
// the device at the next BeginPass; inside a pass at CommitChanges, as on the platform.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/d3d9/device9.h"
#include "platform/effects/compiled/compiled_effect.h"
#include "platform/effects/compiled/effect_handles.h"
#include "platform/effects/compiled/effect_values.h"

namespace orv::platform::effects {

using d3d9::HRESULT;
using D3DXHANDLE = const char*;

struct EffectDesc9 {
    const char* Creator;
    std::uint32_t Parameters;
    std::uint32_t Techniques;
    std::uint32_t Functions;
};

struct ParameterDesc9 {
    const char* Name;
    const char* Semantic;  // null when there is none
    ParameterClass Class;
    ParameterType Type;
    std::uint32_t Rows;
    std::uint32_t Columns;
    std::uint32_t Elements;
    std::uint32_t Annotations;
    std::uint32_t StructMembers;
    std::uint32_t Flags;
    std::uint32_t Bytes;
};

struct TechniqueDesc9 {
    const char* Name;
    std::uint32_t Passes;
    std::uint32_t Annotations;
};

struct PassDesc9 {
    const char* Name;
    std::uint32_t Annotations;
};

class Effect9 {
 public:
    // Compiles `text` (fx_2_0) for the device. Null with the messages when it does not compile or
    // a pass's program does not link.
    // `preamble` is compiled before the HLSL ("#define" lines of the caller's definitions).
    static Effect9* Create(d3d9::Device9* device, std::string_view text, const std::string& fileName,
                           std::vector<std::string>* messages, const std::string& preamble = {});

    std::uint32_t AddRef();
    std::uint32_t Release();
    HRESULT GetDevice(d3d9::Device9** device);

    HRESULT GetDesc(EffectDesc9* desc) const;
    HRESULT GetParameterDesc(D3DXHANDLE parameter, ParameterDesc9* desc) const;
    HRESULT GetTechniqueDesc(D3DXHANDLE technique, TechniqueDesc9* desc) const;
    HRESULT GetPassDesc(D3DXHANDLE pass, PassDesc9* desc) const;

    // Lookups; parent null means the effect's top-level parameters (members of structures are not
    // handed out).
    D3DXHANDLE GetParameter(D3DXHANDLE parent, std::uint32_t index) const;
    D3DXHANDLE GetParameterByName(D3DXHANDLE parent, const char* name) const;
    D3DXHANDLE GetParameterBySemantic(D3DXHANDLE parent, const char* semantic) const;
    D3DXHANDLE GetAnnotation(D3DXHANDLE object, std::uint32_t index) const;
    D3DXHANDLE GetAnnotationByName(D3DXHANDLE object, const char* name) const;
    D3DXHANDLE GetTechnique(std::uint32_t index) const;
    D3DXHANDLE GetTechniqueByName(const char* name) const;
    D3DXHANDLE GetPass(D3DXHANDLE technique, std::uint32_t index) const;
    D3DXHANDLE GetPassByName(D3DXHANDLE technique, const char* name) const;

    // Values. Numbers convert between float, int and bool as the platform does (bool: non-zero).
    HRESULT SetValue(D3DXHANDLE parameter, const void* data, std::uint32_t bytes);
    HRESULT GetValue(D3DXHANDLE parameter, void* data, std::uint32_t bytes) const;
    HRESULT SetBool(D3DXHANDLE parameter, std::int32_t value);
    HRESULT GetBool(D3DXHANDLE parameter, std::int32_t* value) const;
    HRESULT SetInt(D3DXHANDLE parameter, std::int32_t value);
    HRESULT GetInt(D3DXHANDLE parameter, std::int32_t* value) const;
    HRESULT SetFloat(D3DXHANDLE parameter, float value);
    HRESULT GetFloat(D3DXHANDLE parameter, float* value) const;
    HRESULT SetFloatArray(D3DXHANDLE parameter, const float* values, std::uint32_t count);
    HRESULT GetFloatArray(D3DXHANDLE parameter, float* values, std::uint32_t count) const;
    HRESULT SetVector(D3DXHANDLE parameter, const float* vector4);
    HRESULT GetVector(D3DXHANDLE parameter, float* vector4) const;
    HRESULT SetMatrix(D3DXHANDLE parameter, const d3d9::Matrix9* matrix);
    HRESULT GetMatrix(D3DXHANDLE parameter, d3d9::Matrix9* matrix) const;
    HRESULT SetMatrixTranspose(D3DXHANDLE parameter, const d3d9::Matrix9* matrix);
    HRESULT SetString(D3DXHANDLE parameter, const char* text);
    HRESULT GetString(D3DXHANDLE parameter, const char** text) const;
    HRESULT SetTexture(D3DXHANDLE parameter, d3d9::BaseTexture9* texture);
    HRESULT GetTexture(D3DXHANDLE parameter, d3d9::BaseTexture9** texture) const;

    HRESULT SetTechnique(D3DXHANDLE technique);
    D3DXHANDLE GetCurrentTechnique() const;
    HRESULT ValidateTechnique(D3DXHANDLE technique) const;

    HRESULT Begin(std::uint32_t* passes, std::uint32_t flags);
    HRESULT BeginPass(std::uint32_t pass);
    HRESULT CommitChanges();
    HRESULT EndPass();
    HRESULT End();
    HRESULT OnLostDevice() { return d3d9::D3D_OK; }
    HRESULT OnResetDevice() { return d3d9::D3D_OK; }

    // The compiled effect this view shows.
    const CompiledEffect& compiled() const { return *compiled_; }

 private:
    enum class Kind : std::uint8_t { kParameter, kAnnotation, kTechnique, kPass };
    using Record = EffectHandles<Kind>::Record;
    // One OpenGL buffer with a constant buffer's bytes, for the pixel stage or for the other
    // stages (each has its own, see StageLinks::pixelBuffersApart), and a copy of what it holds.
    struct StageBuffer {
        std::size_t source = 0;  // the compiled effect's buffer
        bool pixel = false;
        std::unique_ptr<gfx::Buffer> buffer;
        std::vector<std::uint8_t> held;
    };
    // A buffer a pass's program reads and the bytes its stages read of it.
    struct PassBuffer {
        std::size_t stageBuffer = 0;
        std::vector<ByteRange> reads;
        // The compiled buffer's version that the bytes read here were last brought up to (another
        // pass may share the OpenGL buffer and read other bytes of it).
        std::uint64_t version = 0;
    };
    struct PassProgram {
        std::unique_ptr<gfx::Program> program;
        int halfPixel = -1;
        std::vector<std::size_t> sources;  // the compiled effect's buffers the pass reads
        std::vector<PassBuffer> buffers;
        std::vector<const gfx::Buffer*> bound;  // by binding
    };

    Effect9(d3d9::Device9* device, std::unique_ptr<CompiledEffect> compiled);
    ~Effect9();
    const Record* Find(D3DXHANDLE handle, Kind kind) const { return handles_.Find(handle, kind); }
    D3DXHANDLE HandleOf(Kind kind, std::size_t index, std::size_t owner = 0) const {
        return static_cast<D3DXHANDLE>(handles_.HandleOf(kind, index, owner));
    }
    const Annotation* AnnotationAt(D3DXHANDLE handle) const;
    const std::vector<Annotation>* AnnotationsOf(const Record& record) const;
    const ParameterSource* NumericParameter(D3DXHANDLE handle, std::size_t* index) const;
    HRESULT SetNumbers(D3DXHANDLE handle, const float* values, std::uint32_t count);
    HRESULT GetNumbers(D3DXHANDLE handle, float* values, std::uint32_t count) const;
    bool BuildPrograms(std::vector<std::string>* messages);
    bool AddPassBuffers(const StageShader& stage, bool pixel, PassProgram& made);
    void Apply(bool states);
    void UploadConstants(PassProgram& made);

    std::uint32_t references_ = 1;
    d3d9::Device9* device_;
    std::unique_ptr<CompiledEffect> compiled_;
    std::vector<std::vector<PassProgram>> programs_;
    std::vector<StageBuffer> buffers_;
    std::vector<std::vector<std::uint8_t>> bytes_;  // each compiled buffer's bytes as the values make them
    std::vector<std::uint64_t> versions_;           // per compiled buffer: counts the changes to bytes_
    EffectValues values_;
    std::vector<d3d9::BaseTexture9*> textures_;  // texture parameter values (each holds a reference)
    EffectHandles<Kind> handles_;
    std::size_t technique_ = 0;
    bool begun_ = false;
    int pass_ = -1;
};

}  // namespace orv::platform::effects
