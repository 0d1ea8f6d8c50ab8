/*
 * Keeps address-sized values in one static array, zero until written.
 */
#include "host/developer_data.h"

namespace orv {
namespace {

// One extra slot lets cell numbers index directly; slot 0 stays unused.
std::uintptr_t g_cells[kDeveloperDataCellCount + 1];

}  // namespace

std::uintptr_t ReadDeveloperCell(int cell) {
    return cell >= 1 && cell <= kDeveloperDataCellCount ? g_cells[cell] : 0;
}

void WriteDeveloperCell(int cell, std::uintptr_t value) {
    if (cell >= 1 && cell <= kDeveloperDataCellCount) g_cells[cell] = value;
}

}  // namespace orv
