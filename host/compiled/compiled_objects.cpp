#include "host/compiled/compiled_objects.h"

#include <cstdio>

#include "base/engine_memory.h"
#include "host/compiled/array_object.h"
#include "host/compiled/string_lending.h"
#include "host/compiled/string_object.h"
#include "host/compiled/user_types.h"
#include "host/image/program_image.h"

namespace orv::host {
namespace {

void DeleteBody(IntrusiveList<StringBody>& list, StringBody* body) {
    UnlinkListNode(list, &body->useNode, false);
    if (body->flags & kBodyInFreePool) UnlinkListNode(Strings().classFree[body->sizeClass], &body->classNode, false);
    FreeEngineMemory(body->chars);
    delete body;
}

}  // namespace

void ShutdownCompiledObjects() {
    // Type instances and arrays go first: the strings their slots hold are released with them
    // (instances' string fields are the compiled code's to release, so the string shutdown below
    // takes whatever they still held).
    FreeAllTypeInstances();
    FreeAllArrays();
    StringState& s = Strings();
    AbandonPendingLends();
    for (auto* node = s.liveObjects.first; node;) {
        auto* next = node->next;
        ReleaseStringObject(node->owner);
        node = next;
    }
    while (auto* node = s.freeObjects.first) {
        UnlinkListNode(s.freeObjects, node, false);
        delete node->owner;
    }
    while (s.pooledBodies.first) DeleteBody(s.pooledBodies, s.pooledBodies.first->owner);
    // With every object released no runtime body has a user left; one still counted in use was
    // over-counted by its holders and goes too.
    while (s.bodiesInUse.first) DeleteBody(s.bodiesInUse, s.bodiesInUse.first->owner);

    BoundProgram program = GetBoundProgram();
    if (program.errorChannel) {
        std::fclose(program.errorChannel);
        program.errorChannel = nullptr;
        SetBoundProgram(program);
    }
}

}  // namespace orv::host
