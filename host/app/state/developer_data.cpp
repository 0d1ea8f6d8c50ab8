/*
 * Keeps the values behind the developer-data cells and routes each access to where its cell lives:
 * a small array, the file function table, a system window or a host port. StoreDeveloperData and
 * FetchDeveloperData deal with the special cells and the range, then fall through to
 * WriteDeveloperCell and ReadDeveloperCell. SetStandardFileFunctions has to run before
 * ResetDeveloperCell can restore a standard function, because the reset reads the copy saved
 * there.
 */
#include "host/app/state/developer_data.h"

#include <cstring>

#include "host/app/state/file_functions.h"
#include "host/app/state/host_ports.h"
#include "platform/win/classes/window_data.h"
#include "platform/win/classes/window_styles.h"

namespace orv::host {

FileFunctionTable FileFunctions{};

namespace {

namespace win = platform::win;

// The offset arithmetic below depends on this: 23 - 5 + 1 = 19 words without padding. The check
// catches a changed size, but not two entries that swapped places.
static_assert(sizeof(FileFunctionTable) ==
                  (kLastFileFunctionCell - kFirstFileFunctionCell + 1) * sizeof(std::uintptr_t),
              "one pointer-sized word per file-function cell, in cell order");

// Cells 1 to 4; the file-function cells live in FileFunctions, and cells 24 and 25 have no storage
// of their own.
std::uintptr_t g_cells[kFirstFileFunctionCell];
FileFunctionTable g_standardFileFunctions{};

bool IsFileFunctionCell(int cell) { return cell >= kFirstFileFunctionCell && cell <= kLastFileFunctionCell; }

// The cell's word within a table; copied bytewise, since each entry has its own function type.
std::uintptr_t ReadTableCell(const FileFunctionTable& table, int cell) {
    std::uintptr_t value;
    // With 8-byte words, cell 7 lies at (7 - 5) * 8 = 16 bytes, the seek entry. The range is not
    // checked here, so callers must test the cell first.
    std::memcpy(&value, reinterpret_cast<const char*>(&table) + (cell - kFirstFileFunctionCell) * sizeof value,
                sizeof value);
    return value;
}

void WriteTableCell(FileFunctionTable& table, int cell, std::uintptr_t value) {
    std::memcpy(reinterpret_cast<char*>(&table) + (cell - kFirstFileFunctionCell) * sizeof value, &value, sizeof value);
}

}  // namespace

bool IsStandardFileFunctionCell(int cell) { return (cell >= 5 && cell <= 13) || (cell >= 20 && cell <= 23); }

void SetStandardFileFunctions(const FileFunctionTable& standard) {
    g_standardFileFunctions = standard;
    FileFunctions = standard;
}

std::uintptr_t ReadDeveloperCell(int cell) {
    if (IsFileFunctionCell(cell)) return ReadTableCell(FileFunctions, cell);
    return cell >= 1 && cell < kFirstFileFunctionCell ? g_cells[cell] : 0;
}

void WriteDeveloperCell(int cell, std::uintptr_t value) {
    if (IsFileFunctionCell(cell))
        WriteTableCell(FileFunctions, cell, value);
    else if (cell >= 1 && cell < kFirstFileFunctionCell)
        g_cells[cell] = value;
}

void StoreDeveloperData(std::int32_t cell, std::uintptr_t value, std::uintptr_t window) {
    if (cell == kWindowUserPointerCell) {
        if (win::HWND hwnd = GetHostPorts().windowSystemHandle(window))
            win::SetWindowLongPtr(hwnd, win::GWLP_USERDATA, static_cast<win::LONG_PTR>(value));
        return;
    }
    if (cell < 1 || cell > kLastFileFunctionCell) return;
    // Null stays allowed for cells 14 to 19, where it removes an override.
    if (value == 0 && IsStandardFileFunctionCell(cell)) return;
    WriteDeveloperCell(cell, value);
}

std::uintptr_t FetchDeveloperData(std::int32_t cell, std::uintptr_t window) {
    if (cell == kWindowUserPointerCell) {
        const win::HWND hwnd = GetHostPorts().windowSystemHandle(window);
        return hwnd != nullptr ? static_cast<std::uintptr_t>(win::GetWindowLongPtr(hwnd, win::GWLP_USERDATA)) : 0;
    }
    if (cell < 1 || cell > kLastFileFunctionCell) return 0;
    // Without a window, cell 1 falls through to its stored value.
    if (cell == kAdoptWindowCell && window != 0) return GetHostPorts().adoptedWindowHandle(window);
    if (cell == kRenderFactoryCell)
        if (const std::uintptr_t inUse = GetHostPorts().facadeRenderFactory(); inUse != 0) return inUse;
    return ReadDeveloperCell(cell);
}

void ResetDeveloperCell(int cell) {
    // Writes past the null refusal in StoreDeveloperData: cell 7 gets the saved seek function
    // back, while cell 16 becomes null.
    WriteDeveloperCell(cell, IsStandardFileFunctionCell(cell) ? ReadTableCell(g_standardFileFunctions, cell) : 0);
}

}  // namespace orv::host
