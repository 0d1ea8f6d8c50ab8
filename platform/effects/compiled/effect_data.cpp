// Compiled effect data: writing and the checked reader.
#include "platform/effects/compiled/effect_data.h"

#include <cstdint>
#include <cstring>

namespace orv::platform::effects {
namespace {

// Packs three strings into one blob and takes them apart again. Nothing in the blob names the
// parts, so writer and reader must keep the same order.
constexpr char kMagic[4] = {'O', 'F', 'X', '1'};

// Shifting the count out puts the low byte first on every machine: a 5-byte part starts with 05 00
// 00 00.
void Put(std::string* out, const std::string& part) {
    const auto size = static_cast<std::uint32_t>(part.size());
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>(size >> (8 * i)));
    *out += part;
}

bool Take(const std::uint8_t* bytes, std::size_t size, std::size_t* at, std::string* part) {
    if (size - *at < 4) return false;
    std::uint32_t count = 0;
    for (int i = 0; i < 4; ++i) count |= static_cast<std::uint32_t>(bytes[*at + i]) << (8 * i);
    *at += 4;
    // `*at` never passes `size`, so this subtraction cannot wrap, while adding a large count to
    // `*at` could where size_t has 32 bits.
    if (size - *at < count) return false;
    part->assign(reinterpret_cast<const char*>(bytes + *at), count);
    *at += count;
    return true;
}

}  // namespace

std::string WriteEffectData(const EffectData& data) {
    std::string out(kMagic, sizeof kMagic);
    Put(&out, data.fileName);
    Put(&out, data.preamble);
    Put(&out, data.text);
    return out;
}

bool ReadEffectData(const void* bytes, std::size_t size, EffectData* data, std::string* error) {
    const auto* b = static_cast<const std::uint8_t*>(bytes);
    // Null or fewer than four bytes also land here, so this branch always succeeds.
    if (b == nullptr || size < sizeof kMagic || std::memcmp(b, kMagic, sizeof kMagic) != 0) {
        // Effect text as it is.
        data->fileName = "memory";
        data->preamble.clear();
        if (b == nullptr) {
            data->text.clear();
        } else {
            data->text.assign(reinterpret_cast<const char*>(b), size);
        }
        return true;
    }
    std::size_t at = sizeof kMagic;
    // The parts go straight into `*data`, so a failure at a later part leaves the earlier ones
    // already replaced.
    if (!Take(b, size, &at, &data->fileName) || !Take(b, size, &at, &data->preamble) ||
        !Take(b, size, &at, &data->text)) {
        *error = "the compiled effect data is cut short";
        return false;
    }
    if (at != size) {
        *error = "the compiled effect data has bytes after its end";
        return false;
    }
    return true;
}

}  // namespace orv::platform::effects
