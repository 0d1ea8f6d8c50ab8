// The .3kv reader of Merrow on arbitrary text. A model that reads must be one that can be built
// safely: every parent a limb of its object with no cycle, every triangle's vertices inside the
// limb, every key's object and limb in range and every speed above 0.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "plugins/merrow/keyed_model_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace merrow = orv::merrow;
    merrow::KeyedModel model;
    if (!merrow::ParseKeyedModel(std::string_view(reinterpret_cast<const char*>(data), size), model).ok) return 0;
    for (const merrow::KeyedObject& object : model.objects) {
        const std::size_t count = object.limbs.size();
        for (std::size_t j = 0; j < count; ++j) {
            std::size_t steps = 0;
            for (std::int32_t at = static_cast<std::int32_t>(j); at >= 0; at = object.limbs[at].parent) {
                ORV_FUZZ_CHECK(static_cast<std::size_t>(at) < count, "a parent inside the object");
                ORV_FUZZ_CHECK(++steps <= count, "parents without a cycle");
            }
            for (const auto& triangle : object.limbs[j].triangles)
                for (std::uint16_t index : triangle)
                    ORV_FUZZ_CHECK(index < object.limbs[j].vertices.size(), "triangles inside the vertices");
        }
    }
    for (const merrow::KeyedKey& key : model.keys) {
        ORV_FUZZ_CHECK(key.object < model.objects.size(), "a key of an object");
        ORV_FUZZ_CHECK(key.limb < model.objects[key.object].limbs.size(), "a key of a limb");
        ORV_FUZZ_CHECK(key.speed > 0, "a speed above 0");
    }
    return 0;
}
