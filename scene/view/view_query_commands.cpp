// The view query command: whether an entity is in a viewport's view.
#include "gen/commands/scene_view.h"
#include "scene/command_args.h"
#include "scene/view/view_queries.h"
#include "scene/view/viewport_record.h"

namespace orv::cmd {

using namespace orv::scene;
using namespace orv::scene::args;

std::int32_t IsEntInView(std::uintptr_t entity, std::uintptr_t viewport, std::int32_t withChildren) {
    return Answer(IsEntInViewCore(Ent(entity), FromHandle<ViewportRecord>(viewport), Truth(withChildren)));
}

}  // namespace orv::cmd
