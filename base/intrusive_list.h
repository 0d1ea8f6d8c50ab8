#pragma once
// The one intrusive list of the engine: a record embeds a ListNode<T> per list it can sit in, the
// node names the record (its owner), and a list head holds the first and last node. Lists carry no
// lock. Every operation is inline: the queues of moved entities, the sweep requests and the render
// passes append and unlink on every tick.
#include <cstdint>
#include <type_traits>

namespace orv {

// The link that a record embeds to sit in one list of records of type T.
template <class T>
struct ListNode {
    T* owner = nullptr;  // the record this node stands for
    ListNode* next = nullptr;
    ListNode* prev = nullptr;

    // The owners of the neighbours, or null at an end.
    T* NextOwner() const { return next != nullptr ? next->owner : nullptr; }
    T* PrevOwner() const { return prev != nullptr ? prev->owner : nullptr; }
};

// A list head: first and last node, both null when the list is empty.
template <class T>
struct IntrusiveList {
    ListNode<T>* first = nullptr;
    ListNode<T>* last = nullptr;

    // The owners at the ends, or null when the list is empty.
    T* FirstOwner() const { return first != nullptr ? first->owner : nullptr; }
    T* LastOwner() const { return last != nullptr ? last->owner : nullptr; }
};

// Appends a node at the end, so that a list keeps the order of creation.
template <class T>
inline void AppendListNode(IntrusiveList<T>& list, ListNode<T>& node, std::type_identity_t<T>* owner) {
    node.owner = owner;
    node.next = nullptr;
    node.prev = list.last;
    if (list.last != nullptr)
        list.last->next = &node;
    else
        list.first = &node;
    list.last = &node;
}

// Puts a node into the list right before `before`, or right after `after`. With no neighbour the
// node goes where that leaves it: before nothing is the end, after nothing the front.
template <class T>
inline void InsertListNodeBefore(IntrusiveList<T>& list, ListNode<T>& node, std::type_identity_t<T>* owner,
                                 std::type_identity_t<ListNode<T>>* before) {
    if (before == nullptr) {
        AppendListNode(list, node, owner);
        return;
    }
    node.owner = owner;
    node.next = before;
    node.prev = before->prev;
    if (before->prev != nullptr)
        before->prev->next = &node;
    else
        list.first = &node;
    before->prev = &node;
}
template <class T>
inline void InsertListNodeAfter(IntrusiveList<T>& list, ListNode<T>& node, std::type_identity_t<T>* owner,
                                std::type_identity_t<ListNode<T>>* after) {
    // After `after` is before its successor; after nothing is before the first node.
    InsertListNodeBefore(list, node, owner, after != nullptr ? after->next : list.first);
}

// Takes a node out of a list and, when freeNode is set, deletes it (the node must then come from
// new). The node's owner is kept. Unlinking a node that is in no list changes nothing, so a record
// may be unlinked twice; membership in this particular list is not checked.
template <class T>
inline void UnlinkListNode(IntrusiveList<T>& list, ListNode<T>* node, bool freeNode) {
    if (node->prev != nullptr) node->prev->next = node->next;
    if (node->next != nullptr) node->next->prev = node->prev;
    if (list.last == node) list.last = node->prev;
    if (list.first == node) list.first = node->next;
    node->next = nullptr;
    node->prev = nullptr;
    if (freeNode) delete node;
}

// Takes the first node out of a list and returns it, or null when the list is empty: what
// UnlinkListNode does for the first node, for the queues that are drained front first.
template <class T>
inline ListNode<T>* TakeFirstListNode(IntrusiveList<T>& list) {
    ListNode<T>* first = list.first;
    if (first == nullptr) return nullptr;
    list.first = first->next;
    if (first->next != nullptr)
        first->next->prev = nullptr;
    else
        list.last = nullptr;
    first->next = nullptr;
    return first;
}

// Makes `rest` (a node of the list, or null) the list's first node: the nodes before it leave the
// list at once, with their links as they are, for a caller that walked that front run itself and
// cleared or reused their links as it went.
template <class T>
inline void CutListFrontBefore(IntrusiveList<T>& list, std::type_identity_t<ListNode<T>>* rest) {
    list.first = rest;
    if (rest != nullptr)
        rest->prev = nullptr;
    else
        list.last = nullptr;
}

// A list of records that each embed the node `Member` for it, addressed by record, which also
// counts its records: for records that sit in several such lists at once (an idle pool and a
// clear queue, an active list and a holder's list) and leave any of them in constant time. A
// record's node has an owner exactly while the record is in the list.
template <class T, ListNode<T> T::*Member>
class CountedList {
 public:
    T* First() const { return list_.FirstOwner(); }
    T* Last() const { return list_.LastOwner(); }
    bool Empty() const { return list_.first == nullptr; }
    std::uint32_t Count() const { return count_; }
    static bool Contains(const T& item) { return (item.*Member).owner != nullptr; }
    static T* Next(const T& item) { return (item.*Member).NextOwner(); }
    static T* Previous(const T& item) { return (item.*Member).PrevOwner(); }

    void PushBack(T& item) { InsertAfter(Last(), item); }
    // Inserts item after `after` (null: at the front), or before `before` (null: at the end).
    void InsertAfter(T* after, T& item) {
        InsertListNodeAfter(list_, item.*Member, &item, after != nullptr ? &(after->*Member) : nullptr);
        ++count_;
    }
    void InsertBefore(T* before, T& item) {
        InsertListNodeBefore(list_, item.*Member, &item, before != nullptr ? &(before->*Member) : nullptr);
        ++count_;
    }
    // Unlinks item; nothing when it is not in the list.
    void Remove(T& item) {
        ListNode<T>& node = item.*Member;
        if (node.owner == nullptr) return;
        UnlinkListNode(list_, &node, false);
        node.owner = nullptr;
        --count_;
    }
    T* PopFront() {
        T* item = First();
        if (item != nullptr) Remove(*item);
        return item;
    }

 private:
    IntrusiveList<T> list_;
    std::uint32_t count_ = 0;
};

}  // namespace orv
