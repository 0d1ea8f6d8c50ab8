#pragma once
// The current values of a compiled effect's parameters, shared by its views: numbers packed per
// parameter (see compiled_effect.h), converted between float, int and bool on the way in and out,
// texts of string parameters, and the bytes of each constant buffer made from them.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/effects/compiled/compiled_effect.h"

namespace orv::platform::effects {

class EffectValues {
 public:
    explicit EffectValues(const CompiledEffect& effect);

    // `count` numbers from element number `first` (a number is one 4-byte component); false for a
    // parameter that holds no numbers or a range past its end.
    bool SetNumbers(std::size_t parameter, const float* values, std::size_t first, std::size_t count);
    bool GetNumbers(std::size_t parameter, float* values, std::size_t first, std::size_t count) const;
    // The packed bytes as they are; false past the end.
    bool SetBytes(std::size_t parameter, const void* data, std::size_t offset, std::size_t bytes);
    bool GetBytes(std::size_t parameter, void* data, std::size_t offset, std::size_t bytes) const;
    std::size_t Size(std::size_t parameter) const { return values_[parameter].size(); }

    std::string& Text(std::size_t parameter) { return texts_[parameter]; }
    const std::string& Text(std::size_t parameter) const { return texts_[parameter]; }

    // Constant buffer `buffer`'s bytes, `size` long, with every parameter it holds in place.
    std::vector<std::uint8_t> BufferBytes(std::size_t buffer, std::size_t size) const;
    // The same into `bytes` (`size` long), over what it holds.
    void WriteBufferBytes(std::size_t buffer, std::uint8_t* bytes, std::size_t size) const;
    // Of buffer `buffer`, only the parameters whose values changed since the last call for that
    // buffer, scattered into `bytes` (`size` long), which holds the buffer as the calls before left
    // it (or as WriteBufferBytes made it). False when none changed: `bytes` is left as it is. A
    // value set again unchanged does not count as a change.
    bool WriteChangedBufferBytes(std::size_t buffer, std::uint8_t* bytes, std::size_t size);

 private:
    // What a set of a parameter reads besides its value, kept together (a draw that sets its world
    // matrix reads this and the value, not the parameter's source and place).
    struct Slot {
        std::int32_t buffer = -1;  // the constant buffer that holds it (ParameterPlace::buffer)
        bool floats = false;       // numbers kept as they come: floats, not in a structure
        bool listed = false;       // listed in changedOf_
    };

    void NoteChange(std::size_t parameter) {
        Slot& slot = slots_[parameter];
        if (slot.buffer < 0 || slot.listed) return;
        slot.listed = true;
        changedOf_[static_cast<std::size_t>(slot.buffer)].push_back(parameter);
    }

    const CompiledEffect& effect_;
    std::vector<std::vector<std::uint8_t>> values_;
    std::vector<std::string> texts_;
    std::vector<Slot> slots_;                          // per parameter
    std::vector<std::vector<std::size_t>> changedOf_;  // per constant buffer: its changed parameters
};

}  // namespace orv::platform::effects
