#include "physics/core/physics_command.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

namespace orv::physics {
namespace {

// The pooled commands, a stack linked through link.next: the command released last is taken
// first (it is the likeliest to be still in the cache), and taking or returning one writes only
// that command, never a neighbour in the pool.
ListNode<PhysicsCommand>* g_pool = nullptr;
std::size_t g_allocated = 0;

PhysicsCommand* PopPooled() {
    auto* node = g_pool;
    g_pool = node->next;
    node->next = nullptr;
    // The next post fills the next pooled command: ask for its lines now, so that the command
    // lock's release after that post does not wait for them.
    if (g_pool != nullptr) {
        const char* next = reinterpret_cast<const char*>(g_pool) - offsetof(PhysicsCommand, link);
        __builtin_prefetch(next, 1);
        __builtin_prefetch(next + sizeof(PhysicsCommand) - 1, 1);
    }
    return node->owner;
}

}  // namespace

PhysicsCommand* AllocPhysicsCommand(PhysicsCommandQueue& queue) {
    PhysicsCommand* command = nullptr;
    if (g_pool != nullptr) {
        command = PopPooled();
    } else {
        command = new (std::nothrow) PhysicsCommand;
        if (command == nullptr) return nullptr;
        ++g_allocated;
    }
    command->queue = &queue;
    AppendListNode(queue.list, command->link, command);
    return command;
}

void ReleasePhysicsCommand(PhysicsCommand& command) {
    if (PhysicsCommandQueue* queue = command.queue) {
        // Queues are run and cleared front first: the front command leaves without the general unlink.
        if (queue->list.first == &command.link)
            TakeFirstListNode(queue->list);
        else
            UnlinkListNode(queue->list, &command.link, false);
    }
    command.link.owner = &command;
    command.link.prev = nullptr;
    command.link.next = g_pool;
    g_pool = &command.link;
}

void ClearPhysicsCommandQueue(PhysicsCommandQueue& queue) {
    while (queue.list.first != nullptr) ReleasePhysicsCommand(*queue.list.first->owner);
}

void PostPhysicsCommand(PhysicsCommandQueue& queue, std::uint32_t code, const void* payload, std::size_t length) {
    PhysicsCommand* command = AllocPhysicsCommand(queue);
    if (command == nullptr) return;
    command->code = code;
    if (length != 0) std::memcpy(command->payload, payload, std::min(length, kPhysicsPayloadBytes));
}

void RemovePhysicsCommandsByCode(PhysicsCommandQueue& queue, std::uint32_t code) {
    for (auto* node = queue.list.first; node != nullptr;) {
        auto* next = node->next;
        PhysicsCommand* command = node->owner;
        if (command->code == code) ReleasePhysicsCommand(*command);
        node = next;
    }
}

void FreePhysicsCommandPool() {
    while (g_pool != nullptr) {
        PhysicsCommand* command = PopPooled();
        delete command;
        --g_allocated;
    }
}

std::size_t AllocatedPhysicsCommandCount() { return g_allocated; }

std::size_t QueuedCommandCount(const PhysicsCommandQueue& queue) {
    std::size_t n = 0;
    for (const auto* node = queue.list.first; node != nullptr; node = node->next) ++n;
    return n;
}

}  // namespace orv::physics
