/*
 * Keeps lists of equally sized icons behind handles that are checked against a set of live lists
 * before use. The set and the lists' contents are guarded by the window system's mutex, while
 * icons are copied, drawn and destroyed outside it. A list owns its pictures: they are copies of
 * the caller's icons, destroyed when replaced, removed or when the list goes.
 */
#include "platform/win/common_controls/image_list.h"

#include <mutex>
#include <unordered_set>
#include <vector>

#include "platform/gdi/icons.h"
#include "platform/win/windows/window_state_internal.h"

namespace orv::platform::win {

// The size is fixed at creation; a picture's index is its place in the vector.
struct ImageListRecord {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    int grow = 1;
    std::vector<HICON> pictures;
};

namespace {

// The live lists, guarded by the window system's mutex.
std::unordered_set<HIMAGELIST>& Lists() {
    static std::unordered_set<HIMAGELIST> lists;
    return lists;
}

std::mutex& Mutex() { return internal::TheState().mutex; }

// Compares the handle with the set without reading through it, so a handle already destroyed is
// simply not found. The caller must hold the mutex.
bool Live(HIMAGELIST list) { return list != nullptr && Lists().count(list) != 0; }

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
    if (cx < 1 || cy < 1 || initial < 0 || grow < 0) return nullptr;
    // A grow of 0 is accepted and counts as 1, so that each extension makes room for a picture.
    auto* list = new ImageListRecord{cx, cy, flags, grow > 0 ? grow : 1, {}};
    list->pictures.reserve(static_cast<std::size_t>(initial));
    std::lock_guard<std::mutex> lock(Mutex());
    Lists().insert(list);
    return list;
}

BOOL ImageList_Destroy(HIMAGELIST list) {
    {
        std::lock_guard<std::mutex> lock(Mutex());
        if (!Live(list)) return 0;
        // Once out of the set the list is no longer found by later calls, and its memory can be
        // freed after the mutex is released.
        Lists().erase(list);
    }
    for (HICON picture : list->pictures) DestroyIcon(picture);
    delete list;
    return 1;
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
    int cx = 0;
    int cy = 0;
    {
        std::lock_guard<std::mutex> lock(Mutex());
        if (!Live(list) || index < -1 || index >= static_cast<int>(list->pictures.size())) return -1;
        cx = list->cx;
        cy = list->cy;
    }
    // Made without the mutex, from the size read above. The caller keeps its own icon.
    HICON copy = CopyIconScaled(icon, cx, cy);
    if (copy == nullptr) return -1;
    HICON replaced = nullptr;
    {
        std::lock_guard<std::mutex> lock(Mutex());
        // Checked again, since the list may have been destroyed or shortened during the copying;
        // the copy then has no owner and is destroyed here.
        if (!Live(list) || index >= static_cast<int>(list->pictures.size())) {
            DestroyIcon(copy);
            return -1;
        }
        if (index >= 0) {
            replaced = list->pictures[static_cast<std::size_t>(index)];
            list->pictures[static_cast<std::size_t>(index)] = copy;
        } else {
            // A list created for 4 pictures with a grow of 2 asks for room for 6 when the fifth
            // arrives.
            if (list->pictures.size() == list->pictures.capacity())
                list->pictures.reserve(list->pictures.size() + static_cast<std::size_t>(list->grow));
            list->pictures.push_back(copy);
            index = static_cast<int>(list->pictures.size()) - 1;
        }
    }
    // The old picture goes only after the copy has taken its slot.
    if (replaced != nullptr) DestroyIcon(replaced);
    return index;
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
    std::vector<HICON> removed;
    {
        std::lock_guard<std::mutex> lock(Mutex());
        if (!Live(list) || index < -1 || index >= static_cast<int>(list->pictures.size())) return 0;
        if (index == -1) {
            removed.swap(list->pictures);
        } else {
            removed.push_back(list->pictures[static_cast<std::size_t>(index)]);
            // Later pictures move down by one, so indices that callers remember shift: after
            // removing 1, the former 2 is 1.
            list->pictures.erase(list->pictures.begin() + index);
        }
    }
    for (HICON picture : removed) DestroyIcon(picture);
    return 1;
}

int ImageList_GetImageCount(HIMAGELIST list) {
    std::lock_guard<std::mutex> lock(Mutex());
    // 0 stands for an empty list as well as for no list.
    return Live(list) ? static_cast<int>(list->pictures.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
    std::lock_guard<std::mutex> lock(Mutex());
    if (!Live(list) || cx == nullptr || cy == nullptr) return 0;
    *cx = list->cx;
    *cy = list->cy;
    return 1;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT /*style*/) {
    HICON picture = nullptr;
    int cx = 0;
    int cy = 0;
    {
        std::lock_guard<std::mutex> lock(Mutex());
        // Here -1 has no special meaning and is refused.
        if (!Live(list) || index < 0 || index >= static_cast<int>(list->pictures.size())) return 0;
        picture = list->pictures[static_cast<std::size_t>(index)];
        cx = list->cx;
        cy = list->cy;
    }
    return DrawIconEx(dc, x, y, picture, cx, cy, 0, nullptr, DI_NORMAL);
}

}  // namespace orv::platform::win
