// Shader bytecode of any bytes, read as the Direct3D 11-shaped device reads it. The checks: a
// refused blob says why; an accepted blob writes back to exactly the bytes it was read from.
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/d3d11/shader_bytecode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace d3d11 = orv::platform::d3d11;
    d3d11::ShaderBytecode shader;
    std::string error;
    if (!d3d11::ReadShaderBytecode(data, size, &shader, &error)) {
        ORV_FUZZ_CHECK(!error.empty(), "a refused blob says why");
        return 0;
    }
    const std::vector<std::uint8_t> written = d3d11::WriteShaderBytecode(shader, &error);
    ORV_FUZZ_CHECK(written.size() == size && std::equal(written.begin(), written.end(), data),
                   "an accepted blob writes back to its own bytes");
    return 0;
}
