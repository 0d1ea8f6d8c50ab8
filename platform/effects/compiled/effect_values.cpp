// Parameter values and the constant buffers made of them.
#include "platform/effects/compiled/effect_values.h"

#include <cstring>

namespace orv::platform::effects {

// Keeps each parameter's current packed value and builds constant buffer bytes from them, whole or
// only what changed. The setters compare before they store, and a difference puts the parameter on
// its buffer's list, which WriteChangedBufferBytes scatters and empties. Starting values are
// copied without being listed, so a buffer's first fill has to come from BufferBytes or
// WriteBufferBytes. The effect itself is held by reference and must outlive this object.
EffectValues::EffectValues(const CompiledEffect& effect)
    : effect_(effect),
      values_(effect.values),
      slots_(effect.source.parameters.size()),
      changedOf_(effect.buffers.size()) {
    for (std::size_t i = 0; i < effect.source.parameters.size(); ++i) {
        const ParameterSource& p = effect.source.parameters[i];
        // Parameters of other types get an empty text, so that texts_ has the same indices as the
        // parameters.
        texts_.push_back(p.type == ParameterType::kString ? p.initial.text : std::string());
        slots_[i].buffer = effect.places[i].buffer;
        slots_[i].floats = p.parameterClass != ParameterClass::kStruct && p.type == ParameterType::kFloat;
    }
}

bool EffectValues::SetNumbers(std::size_t parameter, const float* values, std::size_t first, std::size_t count) {
    std::vector<std::uint8_t>& bytes = values_[parameter];
    // Subtracting after the check on `first` keeps a huge `count` from wrapping. A 64-byte value
    // has 16 numbers: from 12, a count of 4 passes and 5 is refused.
    if (values == nullptr || bytes.empty() || first > bytes.size() / 4 || count > bytes.size() / 4 - first) {
        return false;
    }
    // The comparison is of bits, not of float values: -0.0 over 0.0 counts as a change.
    if (slots_[parameter].floats) {
        // Floats are kept as they come.
        if (std::memcmp(bytes.data() + first * 4, values, count * 4) != 0) {
            std::memcpy(bytes.data() + first * 4, values, count * 4);
            NoteChange(parameter);
        }
        return true;
    }
    const ParameterSource& p = effect_.source.parameters[parameter];
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t* at = &bytes[(first + i) * 4];
        // Looked up per number, because a structure can mix floats, ints and bools.
        const ParameterType type = NumberType(p, first + i);
        std::uint8_t number[4];
        if (type == ParameterType::kFloat) {
            std::memcpy(number, &values[i], 4);
        } else {
            // The cast drops the fraction, so 2.9 becomes 2 and -2.9 becomes -2; for a bool, 0.25
            // becomes 1.
            const std::int32_t n =
                type == ParameterType::kBool ? (values[i] != 0.0f ? 1 : 0) : static_cast<std::int32_t>(values[i]);
            std::memcpy(number, &n, 4);
        }
        if (std::memcmp(at, number, 4) != 0) {
            std::memcpy(at, number, 4);
            NoteChange(parameter);
        }
    }
    return true;
}

bool EffectValues::GetNumbers(std::size_t parameter, float* values, std::size_t first, std::size_t count) const {
    const std::vector<std::uint8_t>& bytes = values_[parameter];
    if (values == nullptr || bytes.empty() || first > bytes.size() / 4 || count > bytes.size() / 4 - first) {
        return false;
    }
    const ParameterSource& p = effect_.source.parameters[parameter];
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* at = &bytes[(first + i) * 4];
        const ParameterType type = NumberType(p, first + i);
        if (type == ParameterType::kFloat) {
            std::memcpy(&values[i], at, 4);
        } else {
            std::int32_t n = 0;
            std::memcpy(&n, at, 4);
            // Integers beyond 2^24 may be rounded: 16777217 comes back as 16777216.
            values[i] = static_cast<float>(n);
        }
    }
    return true;
}

bool EffectValues::SetBytes(std::size_t parameter, const void* data, std::size_t offset, std::size_t bytes) {
    std::vector<std::uint8_t>& value = values_[parameter];
    if (data == nullptr || offset > value.size() || bytes > value.size() - offset) return false;
    // Nothing is converted here: an int parameter takes 32-bit integers, not the floats SetNumbers
    // takes.
    if (std::memcmp(value.data() + offset, data, bytes) != 0) {
        std::memcpy(value.data() + offset, data, bytes);
        NoteChange(parameter);
    }
    return true;
}

bool EffectValues::GetBytes(std::size_t parameter, void* data, std::size_t offset, std::size_t bytes) const {
    const std::vector<std::uint8_t>& value = values_[parameter];
    if (data == nullptr || offset > value.size() || bytes > value.size() - offset) return false;
    std::memcpy(data, value.data() + offset, bytes);
    return true;
}

std::vector<std::uint8_t> EffectValues::BufferBytes(std::size_t buffer, std::size_t size) const {
    // Bytes that no parameter covers, such as packing gaps, stay zero.
    std::vector<std::uint8_t> bytes(size, 0);
    WriteBufferBytes(buffer, bytes.data(), bytes.size());
    return bytes;
}

void EffectValues::WriteBufferBytes(std::size_t buffer, std::uint8_t* bytes, std::size_t size) const {
    const auto& parameters = effect_.source.parameters;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // Parameters no shader reads have buffer -1 and match no buffer. The change list is not
        // touched, so changes already noted are written again by the next WriteChangedBufferBytes.
        if (effect_.places[i].buffer != static_cast<int>(buffer) || values_[i].empty()) continue;
        ScatterValue(parameters[i], effect_.places[i].member, values_[i].data(), bytes, size);
    }
}

bool EffectValues::WriteChangedBufferBytes(std::size_t buffer, std::uint8_t* bytes, std::size_t size) {
    // The list is used up by one call, so it can keep only one copy of the buffer current.
    std::vector<std::size_t>& changed = changedOf_[buffer];
    if (changed.empty()) return false;
    const auto& parameters = effect_.source.parameters;
    for (std::size_t i : changed) {
        ScatterValue(parameters[i], effect_.places[i].member, values_[i].data(), bytes, size);
        // Must go together with the clear below: with the flag left set, NoteChange would never
        // list this parameter again.
        slots_[i].listed = false;
    }
    changed.clear();
    return true;
}

}  // namespace orv::platform::effects
