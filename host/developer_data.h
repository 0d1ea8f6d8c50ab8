#pragma once
#include <cstdint>

// The developer-data cells through which a plug-in or program reads or replaces engine internals.
// Each consumer reads its cell when it needs it, so a replacement takes effect at the next use.
namespace orv {

inline constexpr int kDeveloperDataCellCount = 25;
inline constexpr int kAdoptWindowCell = 1;
inline constexpr int kRenderFactoryCell = 2;
inline constexpr int kFrameDrawCallbackCell = 3;
inline constexpr int kShutdownCallbackCell = 4;

// Plain storage of a cell, 1 to 25; any other number reads 0 and stores nothing.
std::uintptr_t ReadDeveloperCell(int cell);
void WriteDeveloperCell(int cell, std::uintptr_t value);

}  // namespace orv
