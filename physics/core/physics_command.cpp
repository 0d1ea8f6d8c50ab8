#include "physics/core/physics_command.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace orv::physics {
namespace {

IntrusiveList g_pool;
std::size_t g_allocated = 0;

}  // namespace

PhysicsCommand* AllocPhysicsCommand(PhysicsCommandQueue& queue) {
    PhysicsCommand* command = nullptr;
    if (g_pool.first != nullptr) {
        command = g_pool.first->OwnerAs<PhysicsCommand>();
        UnlinkListNode(g_pool, &command->link, false);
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
    if (command.queue != nullptr) UnlinkListNode(command.queue->list, &command.link, false);
    AppendListNode(g_pool, command.link, &command);
}

void ClearPhysicsCommandQueue(PhysicsCommandQueue& queue) {
    while (queue.list.first != nullptr) ReleasePhysicsCommand(*queue.list.first->OwnerAs<PhysicsCommand>());
}

void PostPhysicsCommand(PhysicsCommandQueue& queue, std::uint32_t code, const void* payload, std::size_t length) {
    PhysicsCommand* command = AllocPhysicsCommand(queue);
    if (command == nullptr) return;
    command->code = code;
    if (length != 0) std::memcpy(command->payload, payload, std::min(length, kPhysicsPayloadBytes));
}

void RemovePhysicsCommandsByCode(PhysicsCommandQueue& queue, std::uint32_t code) {
    for (ListNode* node = queue.list.first; node != nullptr;) {
        ListNode* next = node->next;
        PhysicsCommand* command = node->OwnerAs<PhysicsCommand>();
        if (command->code == code) ReleasePhysicsCommand(*command);
        node = next;
    }
}

void FreePhysicsCommandPool() {
    while (g_pool.first != nullptr) {
        PhysicsCommand* command = g_pool.first->OwnerAs<PhysicsCommand>();
        UnlinkListNode(g_pool, &command->link, false);
        delete command;
        --g_allocated;
    }
}

std::size_t AllocatedPhysicsCommandCount() { return g_allocated; }

std::size_t QueuedCommandCount(const PhysicsCommandQueue& queue) {
    std::size_t n = 0;
    for (const ListNode* node = queue.list.first; node != nullptr; node = node->next) ++n;
    return n;
}

}  // namespace orv::physics
