// B3D model files of any bytes, loaded by LoadEnt and by LoadAnimEnt into the engine with a DX
// window; the checks are those of model_load_check.h.
#include <cstddef>
#include <cstdint>

#include "fuzz/graphics/model_load_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orv::fuzz::CheckModelLoads("model.b3d", data, size, true);
    return 0;
}
