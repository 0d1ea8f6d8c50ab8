// The tween-hint commands.
#include "gen/commands/scene_tweening.h"
#include "scene/command_args.h"
#include "scene/tweening/render_matrix.h"

namespace orv::cmd {

using scene::args::Ent;
using scene::args::Truth;

// Only the arguments are converted here: the handle goes through Ent and the integer flag through
// Truth, and the scene core does the work.
void SetEntTweenHint(std::uintptr_t entity, float fraction, std::int32_t recursive) {
    scene::SetEntTweenHintCore(Ent(entity), fraction, Truth(recursive));
}

void ClearEntTweenHints(std::uintptr_t entity, std::int32_t recursive) {
    scene::ClearEntTweenHintsCore(Ent(entity), Truth(recursive));
}

}  // namespace orv::cmd
