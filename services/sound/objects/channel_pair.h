#pragma once
// The channel argument of the volume commands: 0 both, 1 left, 2 right, any other value neither.
// Reading, 0 and 1 give the left value and anything else the right one.
#include <cstdint>

namespace orv::services::sound {

// Stores the volume (negative becomes 0) into the channels the argument names.
template <class Gain>
void SetByChannel(Gain& left, Gain& right, Gain volume, std::int32_t channel) {
    if (volume < 0) volume = 0;
    if (channel == 0 || channel == 1) left = volume;
    if (channel == 0 || channel == 2) right = volume;
}

template <class Gain>
Gain ByChannel(Gain left, Gain right, std::int32_t channel) {
    return channel == 0 || channel == 1 ? left : right;
}

}  // namespace orv::services::sound
