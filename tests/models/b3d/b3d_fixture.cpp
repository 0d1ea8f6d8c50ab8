#include "tests/models/b3d/b3d_fixture.h"

namespace orv::models::test {

std::uintptr_t B3dTest::LoadB3d(const std::vector<std::uint8_t>& bytes, bool animated, std::int32_t flags,
                                const std::string& name) {
    const std::string path = Write(bytes, name);
    if (flags == -1) flags = animated ? 3 : 2;
    return animated ? cmd.LoadAnimEnt(path.c_str(), 0, flags) : cmd.LoadEnt(path.c_str(), 0, flags);
}

}  // namespace orv::models::test
