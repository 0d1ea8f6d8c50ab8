#pragma once
// The developer-data cells through which a plug-in or program reads or replaces engine internals.
// Each consumer reads its cell when it needs it, so a replacement takes effect at the next use.
// Cells 5 to 23 are the file function table (host/app/state/file_functions.h).
#include <cstdint>

namespace orv::host {

inline constexpr int kDeveloperDataCellCount = 25;
inline constexpr int kAdoptWindowCell = 1;
inline constexpr int kRenderFactoryCell = 2;
inline constexpr int kFrameDrawCallbackCell = 3;
inline constexpr int kShutdownCallbackCell = 4;
inline constexpr int kBackBufferResizeCell = 24;
inline constexpr int kWindowUserPointerCell = 25;

// Plain storage of a cell, 1 to 23; any other number (24 and 25 included, which belong to a
// window) reads 0 and stores nothing.
std::uintptr_t ReadDeveloperCell(int cell);
void WriteDeveloperCell(int cell, std::uintptr_t value);

// The cores of SetDeveloperData and GetDeveloperData. The window argument is not checked.
// - Cells 1 to 23 store and read the value; a null value for a standard file-function cell is
//   refused, since the file layer calls those cells without testing them.
// - Cell 1 read with a window gives the handle that window adopted (0 for a window that adopted
//   none, and for anything that is no window).
// - Cell 2 read while the render facade exists gives the factory that facade uses (the one it
//   made itself or the one handed in through the cell); otherwise the stored value.
// - Cell 24 acts on a window's DX back buffer, which this build does not have: storing does
//   nothing and reading gives 0.
// - Cell 25 is the given window's user pointer, kept in the user-data word of its system window:
//   each window has its own. For anything that is no window (or a window whose system window is
//   gone) storing does nothing and reading gives 0.
// - Any other cell number stores nothing and reads 0.
void StoreDeveloperData(std::int32_t cell, std::uintptr_t value, std::uintptr_t window);
std::uintptr_t FetchDeveloperData(std::int32_t cell, std::uintptr_t window);

// Puts a cell back to its start-up content: the standard function for a standard file-function
// cell, 0 for any other.
void ResetDeveloperCell(int cell);

}  // namespace orv::host
