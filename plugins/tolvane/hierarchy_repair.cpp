#include "plugins/tolvane/hierarchy_repair.h"

#include <unordered_set>

namespace orv::tolvane {

void CollectFrames(sFrame* frame, std::vector<sFrame*>& list) {
    std::unordered_set<const sFrame*> seen(list.begin(), list.end());
    std::vector<sFrame*> work;
    if (frame != nullptr) work.push_back(frame);
    while (!work.empty()) {
        sFrame* next = work.back();
        work.pop_back();
        if (!seen.insert(next).second) continue;
        list.push_back(next);
        // The child's subtree comes before the sibling's.
        if (next->nextSibling != nullptr) work.push_back(next->nextSibling);
        if (next->firstChild != nullptr) work.push_back(next->firstChild);
    }
}

void RepairFrames(sFrame* root, std::vector<sFrame*>& list) {
    list.clear();
    CollectFrames(root, list);
    for (sFrame* parent : list) {
        // Every frame of a chain is in the list, so a chain longer than the list loops.
        std::size_t steps = 0;
        for (sFrame* child = parent->firstChild; child != nullptr && steps < list.size();
             child = child->nextSibling, ++steps)
            child->parent = parent;
    }
}

}  // namespace orv::tolvane
