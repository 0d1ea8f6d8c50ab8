/*
 * Keeps a forest of items by handle and works out which of them show. A map owns the nodes, while
 * ordered handle lists, one for the top level and one in each node, give the order of siblings; a
 * handle in a list must have its node in the map, or the lookups with at() throw. Display order is
 * not stored: it is rebuilt by a depth-first walk through the expanded nodes when rows are asked
 * for. Nothing here locks the tree, so callers must keep two threads off the same one.
 */
#include "platform/win/controls/tree_items.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace orv::platform::win::internal {

namespace {

// Item handles count up across every tree view of the process and are never given out again, so
// a deleted item's handle, or another tree's, names nothing here.
HTREEITEM NewHandle() {
    // Counting starts at 1, which leaves the null handle free to mean no item; the counter is
    // atomic because all trees share it.
    static std::atomic<std::uintptr_t> next{1};
    return reinterpret_cast<HTREEITEM>(next.fetch_add(1));
}

bool IsRoot(HTREEITEM item) { return item == nullptr || item == TVI_ROOT; }

}  // namespace

// A null parent stands for the top level. TVI_ROOT must be turned into null first, since at()
// throws for a handle without a node.
const std::vector<HTREEITEM>& TreeItems::Siblings(HTREEITEM parent) const {
    return parent == nullptr ? roots_ : nodes_.at(parent).children;
}

std::vector<HTREEITEM>& TreeItems::Siblings(HTREEITEM parent) {
    return parent == nullptr ? roots_ : nodes_.at(parent).children;
}

TreeNode* TreeItems::Find(HTREEITEM item) {
    auto found = nodes_.find(item);
    return found != nodes_.end() ? &found->second : nullptr;
}

const TreeNode* TreeItems::Find(HTREEITEM item) const {
    auto found = nodes_.find(item);
    return found != nodes_.end() ? &found->second : nullptr;
}

HTREEITEM TreeItems::Insert(HTREEITEM parent, HTREEITEM after, const TVITEM& item) {
    if (IsRoot(parent)) parent = nullptr;
    if (parent != nullptr && Find(parent) == nullptr) return nullptr;
    std::vector<HTREEITEM>& siblings = Siblings(parent);
    auto at = siblings.end();
    if (after == TVI_FIRST) {
        at = siblings.begin();
    } else if (after != nullptr && after != TVI_LAST) {
        // The search covers this parent's children only, so a handle from another branch is
        // refused before anything has changed. With siblings A, B, C and `after` = B, the new item
        // goes in at index 2, ahead of C.
        auto sibling = std::find(siblings.begin(), siblings.end(), after);
        if (sibling == siblings.end()) return nullptr;
        at = sibling + 1;
    }
    TreeNode node;
    node.parent = parent;
    if ((item.mask & TVIF_TEXT) && item.pszText != nullptr) node.text = item.pszText;
    if (item.mask & TVIF_IMAGE) node.image = item.iImage;
    if (item.mask & TVIF_SELECTEDIMAGE) node.selectedImage = item.iSelectedImage;
    if (item.mask & TVIF_CHILDREN) node.childCount = item.cChildren;
    if (item.mask & TVIF_PARAM) node.param = item.lParam;
    const HTREEITEM handle = NewHandle();
    siblings.insert(at, handle);
    nodes_.emplace(handle, std::move(node));
    return handle;
}

// Removes nodes from the map, children first, and clears the selection if it lies anywhere in the
// branch. The parent's child list is not touched; Delete unhooks the item from it beforehand.
void TreeItems::DeleteTree(HTREEITEM item) {
    auto found = nodes_.find(item);
    if (found == nodes_.end()) return;
    const std::vector<HTREEITEM> children = found->second.children;
    for (HTREEITEM child : children) DeleteTree(child);
    if (selected == item) selected = nullptr;
    nodes_.erase(item);
}

bool TreeItems::Delete(HTREEITEM item) {
    if (IsRoot(item)) {
        nodes_.clear();
        roots_.clear();
        selected = nullptr;
        top = 0;
        return true;
    }
    const TreeNode* node = Find(item);
    if (node == nullptr) return false;
    std::vector<HTREEITEM>& siblings = Siblings(node->parent);
    siblings.erase(std::find(siblings.begin(), siblings.end(), item));
    DeleteTree(item);
    return true;
}

bool TreeItems::Expand(HTREEITEM item, WPARAM action) {
    TreeNode* node = Find(item);
    if (node == nullptr) return false;
    bool expand = false;
    switch (action & 0x3) {
        case TVE_EXPAND:
            expand = true;
            break;
        case TVE_COLLAPSE:
            expand = false;
            break;
        case TVE_TOGGLE:
            expand = !node->expanded;
            break;
        default:
            return false;
    }
    if (expand && !CanExpand(*node)) return false;
    if (expand == node->expanded) return false;
    node->expanded = expand;
    if (!expand) {
        // Climbs from the selection until a node's parent is the collapsed item. With A > B > C, C
        // selected and A collapsing, the climb passes C, reaches B, whose parent is A, and selects
        // A. A selection on the item itself stays.
        for (const TreeNode* up = Find(selected); up != nullptr; up = Find(up->parent))
            if (up->parent == item) {
                selected = item;
                break;
            }
    }
    return true;
}

void TreeItems::Reveal(HTREEITEM item) {
    const TreeNode* node = Find(item);
    // The climb starts at the parent, so the item's own expanded state stays as it is.
    for (TreeNode* up = node != nullptr ? Find(node->parent) : nullptr; up != nullptr; up = Find(up->parent))
        up->expanded = true;
}

void TreeItems::AddRows(const std::vector<HTREEITEM>& items, int depth, std::vector<bool>& levels,
                        std::vector<TreeRow>& rows) const {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const TreeNode& node = nodes_.at(items[i]);
        const bool last = i + 1 == items.size();
        rows.push_back(TreeRow{items[i], depth, last, levels});
        if (node.expanded && !node.children.empty()) {
            // `levels` holds one flag per ancestor of the rows being added and is copied into each
            // row, so it is pushed and popped around the recursion. For top-level A and B with A1
            // open under A, A1's row gets {true}, because B still follows A.
            levels.push_back(!last);
            AddRows(node.children, depth + 1, levels, rows);
            levels.pop_back();
        }
    }
}

std::vector<TreeRow> TreeItems::Rows() const {
    std::vector<TreeRow> rows;
    std::vector<bool> levels;
    AddRows(roots_, 0, levels, rows);
    return rows;
}

int TreeItems::RowOf(HTREEITEM item) const {
    const std::vector<TreeRow> rows = Rows();
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].item == item) return static_cast<int>(i);
    return -1;
}

HTREEITEM TreeItems::Walk(HTREEITEM from, WPARAM code) const {
    switch (code) {
        case TVGN_ROOT:
            return roots_.empty() ? nullptr : roots_.front();
        case TVGN_CARET:
            return selected;
        case TVGN_FIRSTVISIBLE: {
            const std::vector<TreeRow> rows = Rows();
            return top >= 0 && top < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(top)].item : nullptr;
        }
        default:
            break;
    }
    const TreeNode* node = Find(from);
    if (node == nullptr) return nullptr;
    switch (code) {
        case TVGN_PARENT:
            return node->parent;
        case TVGN_CHILD:
            return node->children.empty() ? nullptr : node->children.front();
        case TVGN_NEXT:
        case TVGN_PREVIOUS: {
            const std::vector<HTREEITEM>& siblings = Siblings(node->parent);
            const auto at = std::find(siblings.begin(), siblings.end(), from) - siblings.begin();
            const auto to = code == TVGN_NEXT ? at + 1 : at - 1;
            return to >= 0 && to < static_cast<std::ptrdiff_t>(siblings.size()) ? siblings[static_cast<std::size_t>(to)]
                                                                                : nullptr;
        }
        case TVGN_NEXTVISIBLE:
        case TVGN_PREVIOUSVISIBLE: {
            const std::vector<TreeRow> rows = Rows();
            // Steps through the rows that open ancestors leave showing, whether or not they are
            // scrolled into view; an item under a collapsed ancestor has no row and leads nowhere.
            const int row = RowOf(from);
            if (row < 0) return nullptr;
            const int to = code == TVGN_NEXTVISIBLE ? row + 1 : row - 1;
            return to >= 0 && to < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(to)].item : nullptr;
        }
        default:
            return nullptr;
    }
}

}  // namespace orv::platform::win::internal
