#pragma once
// A first/last list threaded through a link member of its records, so that a record can sit in
// several lists at once (an active or idle pool, a clear queue, a holder's list) and leave any of
// them in constant time.
#include <cstdint>

namespace orv::render::core {

template <class T>
struct ListLink {
    T* next = nullptr;
    T* previous = nullptr;
    bool linked = false;
};

template <class T, ListLink<T> T::*Member>
class IntrusiveList {
 public:
    T* First() const { return first_; }
    T* Last() const { return last_; }
    bool Empty() const { return first_ == nullptr; }
    std::uint32_t Count() const { return count_; }
    static bool Contains(const T& item) { return (item.*Member).linked; }
    static T* Next(const T& item) { return (item.*Member).next; }
    static T* Previous(const T& item) { return (item.*Member).previous; }

    void PushBack(T& item) { InsertAfter(last_, item); }
    // Inserts item after `after` (null: at the front).
    void InsertAfter(T* after, T& item) {
        ListLink<T>& link = item.*Member;
        link.previous = after;
        link.next = after != nullptr ? (after->*Member).next : first_;
        if (link.next != nullptr)
            (link.next->*Member).previous = &item;
        else
            last_ = &item;
        if (after != nullptr)
            (after->*Member).next = &item;
        else
            first_ = &item;
        link.linked = true;
        ++count_;
    }
    void InsertBefore(T* before, T& item) { InsertAfter(before != nullptr ? (before->*Member).previous : last_, item); }
    // Unlinks item; nothing when it is not linked.
    void Remove(T& item) {
        ListLink<T>& link = item.*Member;
        if (!link.linked) return;
        if (link.previous != nullptr)
            (link.previous->*Member).next = link.next;
        else
            first_ = link.next;
        if (link.next != nullptr)
            (link.next->*Member).previous = link.previous;
        else
            last_ = link.previous;
        link = ListLink<T>{};
        --count_;
    }
    T* PopFront() {
        T* item = first_;
        if (item != nullptr) Remove(*item);
        return item;
    }

 private:
    T* first_ = nullptr;
    T* last_ = nullptr;
    std::uint32_t count_ = 0;
};

}  // namespace orv::render::core
