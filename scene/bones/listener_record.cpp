/*
 * Creates, lists and destroys listener entities and keeps their left and right gains. Both
 * creators build on NewListener, which links the record into the shared list before the entity is
 * initialised. DestroyListener and the failure path of NewListener therefore take the link out
 * before the record is freed.
 */
#include "scene/bones/listener_record.h"

#include <new>

#include "scene/entities/entity_relink.h"
#include "scene/view/create_2d.h"

namespace orv::scene {
namespace {

ListenerRecord* NewListener() {
    auto* listener = new (std::nothrow) ListenerRecord();
    if (listener == nullptr) return nullptr;
    AppendListNode(Listeners(), listener->listenerLink, listener);
    // The record is already linked at this point, so a failed initialisation has to unlink it
    // first; freeing it while linked would leave the list pointing at released memory.
    if (!InitEntity(*listener, kKindListener, nullptr, false)) {
        UnlinkListNode(Listeners(), &listener->listenerLink, false);
        listener->header.Release();
        FreeEntRecord(listener, true);
        return nullptr;
    }
    return listener;
}

}  // namespace

ListenerRecord::ListenerRecord() : EntityRecord(host::HandleType::Listener) {}

// The list is built on the first call, so it is ready even for code that runs during static
// initialisation.
IntrusiveList<ListenerRecord>& Listeners() {
    static IntrusiveList<ListenerRecord> list;
    return list;
}

ListenerRecord* CreateListener(EntityRecord* parent) {
    ListenerRecord* listener = NewListener();
    if (listener == nullptr) return nullptr;
    if (parent != nullptr) ReparentEnt(*listener, parent, true);
    listener->setVisible(*listener, true);
    return listener;
}

// NewListener is passed as the creator, so the parent and visibility steps of CreateListener are
// not run here.
ListenerRecord* CreateListener2D(ViewportRecord* viewport) { return Create2D(viewport, NewListener); }

void DestroyListener(ListenerRecord& listener) {
    ReleaseEntRecord(listener);
    UnlinkListNode(Listeners(), &listener.listenerLink, false);
    FreeEntRecord(&listener, true);
}

void SetListenerGain(ListenerRecord& listener, float volume, std::int32_t channel) {
    // A volume of -0.5 is stored as 0, while 3.0 stays 3.0 because there is no upper limit.
    if (volume < 0.0f) volume = 0.0f;
    switch (static_cast<std::uint32_t>(channel)) {
        case 0:
            listener.leftGain = listener.rightGain = volume;
            break;
        case 1:
            listener.leftGain = volume;
            break;
        case 2:
            listener.rightGain = volume;
            break;
        default:
            break;
    }
}

float GetListenerGain(const ListenerRecord& listener, std::int32_t channel) {
    switch (static_cast<std::uint32_t>(channel)) {
        // Channel 0 reads the left gain alone: with left 0.2 and right 0.8 it answers 0.2, not an
        // average.
        case 0:
        case 1:
            return listener.leftGain;
        case 2:
            return listener.rightGain;
        default:
            return 0.0f;
    }
}

}  // namespace orv::scene
