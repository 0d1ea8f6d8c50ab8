#include "gui/windows/core/gui_ids.h"

#include <algorithm>
#include <new>

#include "base/engine_memory.h"

namespace orv::gui {
namespace {

GuiIdEntry** g_slots = nullptr;
std::uint32_t g_slotCount = 0;

GuiIdEntry** NewSlots(std::uint32_t count) {
    auto** slots = static_cast<GuiIdEntry**>(AllocEngineMemory(count * sizeof(GuiIdEntry*)));
    if (slots != nullptr)
        for (std::uint32_t i = 0; i < count; ++i) slots[i] = nullptr;
    return slots;
}

// The slot of an ID, or -1 outside the table.
std::int64_t SlotOf(std::int32_t id) {
    if (g_slots == nullptr || id < kFirstGuiId) return -1;
    const std::int64_t slot = static_cast<std::int64_t>(id) - kFirstGuiId;
    return slot < g_slotCount ? slot : -1;
}

}  // namespace

void InitGuiIdTable() {
    if (g_slots != nullptr) return;
    g_slots = NewSlots(kGuiIdGrowth);
    g_slotCount = g_slots != nullptr ? kGuiIdGrowth : 0;
}

void FreeGuiIdTable() {
    if (g_slots == nullptr) return;
    for (std::uint32_t i = 0; i < g_slotCount; ++i) delete g_slots[i];
    FreeEngineMemory(g_slots);
    g_slots = nullptr;
    g_slotCount = 0;
}

std::int32_t AllocateGuiId() {
    if (g_slots == nullptr) return 0;
    std::uint32_t slot = 0;
    while (slot < g_slotCount && g_slots[slot] != nullptr) ++slot;
    // Controls and menus report their ID in the 16-bit low word of WM_COMMAND: an ID past 65535
    // would reach another object's entry, so the table ends there.
    if (static_cast<std::int64_t>(slot) + kFirstGuiId > kLastGuiId) return 0;
    if (slot == g_slotCount) {
        const std::uint32_t grown = std::min<std::uint32_t>(g_slotCount + kGuiIdGrowth, kLastGuiId - kFirstGuiId + 1);
        GuiIdEntry** slots = NewSlots(grown);
        if (slots == nullptr) return 0;
        for (std::uint32_t i = 0; i < g_slotCount; ++i) slots[i] = g_slots[i];
        FreeEngineMemory(g_slots);
        g_slots = slots;
        g_slotCount = grown;
    }
    // Without memory for the entry the slot stays free and its ID finds nothing, so the next
    // allocation may hand the same ID out again; the caller's lookups of it give null.
    g_slots[slot] = new (std::nothrow) GuiIdEntry{};
    return static_cast<std::int32_t>(slot) + kFirstGuiId;
}

GuiIdEntry* LookupGuiId(std::int32_t id) {
    const std::int64_t slot = SlotOf(id);
    return slot < 0 ? nullptr : g_slots[slot];
}

void FreeGuiId(std::int32_t id) {
    const std::int64_t slot = SlotOf(id);
    if (slot < 0) return;
    delete g_slots[slot];
    g_slots[slot] = nullptr;
}

std::uint32_t GuiIdSlotCount() { return g_slotCount; }

}  // namespace orv::gui
