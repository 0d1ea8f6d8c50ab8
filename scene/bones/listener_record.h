#pragma once
// Listeners: the ears of the 3D sound system. Every visible listener hears the 3D sounds of its
// world, scaled by its left and right gains.
#include <cstdint>

#include "base/intrusive_list.h"
#include "scene/entities/entity_record.h"

namespace orv::scene {

struct ViewportRecord;

struct ListenerRecord : EntityRecord {
    ListNode<ListenerRecord> listenerLink;  // in the global listener list
    float leftGain = 1.0f;
    float rightGain = 1.0f;

    ListenerRecord();
};

inline ListenerRecord* AsListener(EntityRecord* entity) {
    return entity != nullptr && entity->kind == kKindListener ? static_cast<ListenerRecord*>(entity) : nullptr;
}

// A visible listener with both gains 1.0; null without a DX window or memory.
ListenerRecord* CreateListener(EntityRecord* parent);
// A listener at the top level of the viewport's 2D world (null: the default viewport).
ListenerRecord* CreateListener2D(ViewportRecord* viewport);
void DestroyListener(ListenerRecord& listener);
// The listeners in creation order.
IntrusiveList<ListenerRecord>& Listeners();

// A volume below 0 becomes 0; channel 0 sets both gains, 1 the left, 2 the right;
// any other channel changes nothing.
void SetListenerGain(ListenerRecord& listener, float volume, std::int32_t channel);
// Channels 0 and 1: the left gain; 2: the right gain; any other: 0.
float GetListenerGain(const ListenerRecord& listener, std::int32_t channel);

}  // namespace orv::scene
