#include "base/intrusive_list.h"

namespace orv {

void AppendListNode(IntrusiveList& list, ListNode& node, void* owner) {
    node.owner = owner;
    node.next = nullptr;
    node.prev = list.last;
    if (list.last) list.last->next = &node;
    list.last = &node;
    if (!list.first) list.first = &node;
}

void UnlinkListNode(IntrusiveList& list, ListNode* node, bool freeNode) {
    if (node->prev) node->prev->next = node->next;
    if (node->next) node->next->prev = node->prev;
    if (list.last == node) list.last = node->prev;
    if (list.first == node) list.first = node->next;
    node->next = nullptr;
    node->prev = nullptr;
    if (freeNode) delete node;
}

}  // namespace orv
