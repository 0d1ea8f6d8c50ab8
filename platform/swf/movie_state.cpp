/*
 * Plays a movie by changing display lists one frame at a time. The frame clock or a goto applies a
 * frame's tags through ApplyFrame, which places and removes objects at once but puts action lists
 * into a shared queue. RunQueued works through that queue after the lists have changed, and the
 * actions may call GotoFrame again, which adds to the same queue. Going back has no undo: the list
 * is built again from frame 0, and clips that return at their old depth are taken over with their
 * state. Render then walks the finished lists.
 */
#include "platform/swf/movie_state.h"

#include <algorithm>

#include "platform/swf/shape_renderer.h"

namespace orv::platform::swf {

// The first frame is applied and its actions run here, so the movie can be drawn before the first
// Advance.
MovieState::MovieState(std::shared_ptr<const Movie> movie) : movie_(std::move(movie)) {
    root_ = std::make_shared<ClipInstance>();
    root_->timeline = &movie_->root;
    root_->bornTick = tick_;
    ApplyFrame(*root_, 0, true, nullptr);
    RunQueued();
}

// Handles three kinds of tag: a new object, a change to the object at a depth, and a change that
// also swaps its character. `previous` is the list from before a rebuild, or null when moving
// forward.
void MovieState::Place(ClipInstance& clip, const PlaceTag& tag, std::map<std::uint16_t, DisplayObject>* previous) {
    auto& list = clip.displayList;
    auto found = list.find(tag.depth);
    if (tag.move && found == list.end()) return;  // nothing at the depth to change
    if (!tag.move || tag.hasCharacter) {
        auto character = movie_->dictionary.find(tag.characterId);
        if (!tag.hasCharacter || character == movie_->dictionary.end()) {
            // A new placement without a known character is dropped. A move to an unknown character
            // goes on below and still changes the old object's matrix, colours or name.
            if (!tag.move) return;
        } else {
            std::shared_ptr<ClipInstance> before = found != list.end() ? found->second.clip : nullptr;
            // A clip that stays at its depth with the same character keeps its state: when moved,
            // and when going back rebuilds the list.
            std::shared_ptr<ClipInstance> kept;
            if (tag.move && before && found->second.characterId == tag.characterId) kept = before;
            if (!kept && previous != nullptr) {
                auto old = previous->find(tag.depth);
                if (old != previous->end() && old->second.clip && old->second.characterId == tag.characterId)
                    kept = old->second.clip;
            }
            DisplayObject object;
            if (tag.move) object = found->second;  // keeps its matrix, colours and name
            object.characterId = tag.characterId;
            object.character = character->second;
            object.clip.reset();
            // Past the nesting limit the object is still listed, but with no clip, so it draws
            // nothing and paths cannot enter it.
            if (object.character->kind == Character::Kind::Clip && clip.nesting < kMaxNesting) {
                if (kept) {
                    object.clip = kept;
                    kept->parent = &clip;
                } else {
                    auto child = std::make_shared<ClipInstance>();
                    child->timeline = &object.character->timeline;
                    child->keep = object.character;
                    child->parent = &clip;
                    child->nesting = clip.nesting + 1;
                    child->bornTick = tick_;
                    object.clip = child;
                    // Fills the child's list at once. Its first actions are queued even when the
                    // parent is just passing through this frame, and they come ahead of action
                    // tags that follow in the parent's frame.
                    ApplyFrame(*child, 0, true, nullptr);
                }
            }
            // A null parent marks a clip as off the stage. Tick and RunActions test it, because a
            // queued action list can still hold the replaced clip.
            if (before && before != object.clip) before->parent = nullptr;
            found = list.insert_or_assign(tag.depth, std::move(object)).first;
        }
    }
    DisplayObject& object = found->second;
    if (tag.hasMatrix) object.matrix = tag.matrix;
    if (tag.hasColorTransform) object.colors = tag.colorTransform;
    if (tag.hasName) object.name = tag.name;
    // A move with a clip depth of 0 leaves the old depth as it was; a new placement takes the
    // tag's value as it is.
    if (!tag.move || tag.clipDepth != 0) object.clipDepth = tag.clipDepth;
}

// Example: going from frame 5 back to 2 empties the list and applies frames 0, 1 and 2, queueing
// this clip's own actions for frame 2 alone. Place looks into `previous` so that a clip with the
// same depth and character goes on where it was instead of starting over.
void MovieState::Rebuild(ClipInstance& clip, int frame) {
    std::map<std::uint16_t, DisplayObject> previous;
    previous.swap(clip.displayList);
    for (int f = 0; f <= frame; ++f) ApplyFrame(clip, f, f == frame, &previous);
    for (auto& [depth, object] : previous) {
        // Clips replaced or removed during the replay have lost their parent already. What is left
        // to detach are those no replayed tag placed again, such as a clip that first appears in a
        // later frame.
        if (!object.clip || object.clip->parent != &clip) continue;
        bool stays = false;
        for (auto& [d, now] : clip.displayList) stays = stays || now.clip == object.clip;
        if (!stays) object.clip->parent = nullptr;
    }
}

// Applies one frame's tags in order on top of the list as it stands, so the frames before it must
// have been applied already. The index is not checked here, and a timeline needs at least one
// frame.
void MovieState::ApplyFrame(ClipInstance& clip, int frame, bool withActions,
                            std::map<std::uint16_t, DisplayObject>* previous) {
    const Frame& tags = clip.timeline->frames[static_cast<std::size_t>(frame)];
    for (const FrameTag& tag : tags.tags) {
        switch (tag.kind) {
            case FrameTag::Kind::Place:
                Place(clip, tag.place, previous);
                break;
            case FrameTag::Kind::Remove: {
                auto found = clip.displayList.find(tag.depth);
                if (found != clip.displayList.end()) {
                    if (found->second.clip) found->second.clip->parent = nullptr;
                    clip.displayList.erase(found);
                }
                break;
            }
            case FrameTag::Kind::Actions:
                // The queue holds a pointer into the timeline. The shared clip beside it keeps
                // that valid, through `keep` for a placed clip, while the root's timeline lives in
                // `movie_`. shared_from_this needs the clip to be owned by a shared_ptr.
                if (withActions) queue_.push_back(Queued{clip.shared_from_this(), &tag.actions});
                break;
        }
    }
    clip.frame = frame;
}

bool MovieState::GotoFrame(ClipInstance& clip, int frame) {
    const int count = static_cast<int>(clip.timeline->frames.size());
    if (frame < 0 || frame >= count) return false;
    // Going to the current frame applies nothing and does not queue its actions again.
    if (frame != clip.frame) {
        if (frame > clip.frame) {
            // The frames passed over are applied too, since each holds just its changes. From 2 to
            // 5 this applies 3, 4 and 5, and this clip's actions are queued for 5.
            for (int f = clip.frame + 1; f <= frame; ++f) ApplyFrame(clip, f, f == frame, nullptr);
        } else {
            Rebuild(clip, frame);
        }
    }
    RunQueued();
    return true;
}

bool MovieState::GotoLabel(ClipInstance& clip, const std::string& label) {
    const int frame = clip.timeline->FindLabel(label);
    return frame >= 0 && GotoFrame(clip, frame);
}

std::string MovieState::CurrentLabel(const ClipInstance& clip) const {
    for (int f = clip.frame; f >= 0; --f) {
        const std::string& label = clip.timeline->frames[static_cast<std::size_t>(f)].label;
        if (!label.empty()) return label;
    }
    return "";
}

// Moves a clip first and then its children, including those its new frame has just placed. A
// stopped clip stays on its frame, but its children still get their tick.
void MovieState::Tick(ClipInstance& clip) {
    const int count = static_cast<int>(clip.timeline->frames.size());
    // A clip placed during this tick shows its first frame until the next one. A timeline of one
    // frame is left alone, so it is not rebuilt on every tick.
    if (clip.playing && clip.bornTick != tick_ && count > 1) {
        if (clip.frame + 1 < count) {
            ApplyFrame(clip, clip.frame + 1, true, nullptr);
        } else if (&clip == root_.get() && !loop_) {
            clip.playing = false;  // stops on its last frame
        } else {
            // Wrapping round goes through Rebuild, so clips that stand on frame 0 keep their state
            // across the loop.
            Rebuild(clip, 0);
        }
    }
    std::vector<std::shared_ptr<ClipInstance>> children;
    for (auto& [depth, object] : clip.displayList)
        if (object.clip) children.push_back(object.clip);
    for (const auto& child : children)
        if (child->parent == &clip) Tick(*child);
}

void MovieState::Advance() {
    // The count must go up before Tick runs. Clips made since the last Advance then carry an older
    // number and may move, while clips made during this Tick carry the new one and wait.
    ++tick_;
    Tick(*root_);
    RunQueued();
}

// Runs lists in the order they were queued. A goto inside an action ends up here again and returns
// at once; its lists wait behind those already queued.
void MovieState::RunQueued() {
    if (running_) return;  // the outer pass runs what was queued
    running_ = true;
    int budget = kMaxActionLists;
    std::size_t next = 0;
    while (next < queue_.size() && budget-- > 0) {
        // Copied, not referenced, because an action may add to the queue and move its storage. The
        // copy also keeps the clip alive while its actions run.
        Queued item = queue_[next++];
        RunActions(item.clip, *item.actions);
    }
    // Drops what the budget left over. Two frames whose actions send the clip to each other would
    // otherwise keep this loop going for ever.
    queue_.clear();
    running_ = false;
}

namespace {

// Splits a path into clip names: at '/', and within each part at '.', except that ".." is kept as
// one piece (the parent).
std::vector<std::string> Pieces(const std::string& path) {
    // Empty pieces are left out: "/a/b" gives "a", "b" and "_root.a.b" gives "_root", "a", "b".
    // The leading slash is lost here, so FindClip looks at it before calling.
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            pieces.push_back(part);
        } else {
            std::size_t from = 0;
            while (from <= part.size()) {
                std::size_t dot = part.find('.', from);
                if (dot == std::string::npos) dot = part.size();
                if (dot > from) pieces.push_back(part.substr(from, dot - from));
                from = dot + 1;
            }
        }
        start = end + 1;
    }
    return pieces;
}

}  // namespace

// Walks one piece at a time and gives up at the first that leads nowhere, such as the parent of
// the root. The result is a plain pointer, so a caller that keeps it must take shared ownership,
// as SetTarget does.
ClipInstance* MovieState::FindClip(const std::string& path, ClipInstance& from) {
    ClipInstance* clip = &from;
    if (!path.empty() && path[0] == '/') clip = root_.get();
    for (const std::string& piece : Pieces(path)) {
        if (piece == "_root" || piece == "_level0") {
            clip = root_.get();
        } else if (piece == "_parent" || piece == "..") {
            clip = clip->parent;
        } else if (piece != "this") {
            ClipInstance* child = nullptr;
            for (auto& [depth, object] : clip->displayList)
                if (object.clip && object.name == piece) {
                    child = object.clip.get();
                    break;
                }
            clip = child;
        }
        if (clip == nullptr) return nullptr;
    }
    return clip;
}

namespace {

// The clip part and the name of a variable path.
void SplitVariable(const std::string& path, std::string& clip, std::string& name) {
    // A colon wins over a dot: "a/b:x" gives clip "a/b" and name "x", and "a.b.x" gives "a.b" and
    // "x". A dot that follows another dot does not count as a separator.
    std::size_t cut = path.rfind(':');
    if (cut == std::string::npos) {
        cut = path.rfind('.');
        if (cut != std::string::npos && cut > 0 && path[cut - 1] == '.') cut = std::string::npos;
    }
    if (cut == std::string::npos) {
        clip.clear();
        name = path;
    } else {
        // A path that starts with its separator names the root's variable.
        clip = cut == 0 ? std::string(1, '/') : path.substr(0, cut);
        name = path.substr(cut + 1);
    }
}

}  // namespace

bool MovieState::SetVariable(const std::string& path, const Value& value, ClipInstance& from) {
    std::string clipPath, name;
    SplitVariable(path, clipPath, name);
    ClipInstance* clip = FindClip(clipPath, from);
    if (clip == nullptr || name.empty()) return false;
    clip->variables[name] = value;
    return true;
}

bool MovieState::GetVariable(const std::string& path, std::optional<Value>* value, ClipInstance& from) {
    std::string clipPath, name;
    SplitVariable(path, clipPath, name);
    ClipInstance* clip = FindClip(clipPath, from);
    if (clip == nullptr || name.empty()) return false;
    auto found = clip->variables.find(name);
    // A missing variable clears the value and still returns true, while a missing clip returns
    // false and leaves the caller's value untouched.
    if (found == clip->variables.end()) {
        value->reset();
    } else {
        *value = found->second;
    }
    return true;
}

// Runs the list once from top to bottom. The stack and the constant pool belong to this run, so
// nothing on them passes to the next list; variables do.
void MovieState::RunActions(const std::shared_ptr<ClipInstance>& self, const std::vector<Action>& actions) {
    // The clip the actions work on: the clip whose frame holds them, or what SetTarget named (none
    // when the name leads nowhere, and then the actions that need a clip do nothing).
    std::shared_ptr<ClipInstance> target = self;
    std::vector<Value> stack;
    const std::vector<std::string>* pool = nullptr;
    const auto pop = [&stack] {
        // An empty stack yields an empty value, so a list that pops too much carries on.
        if (stack.empty()) return Value{};
        Value v = std::move(stack.back());
        stack.pop_back();
        return v;
    };
    for (const Action& action : actions) {
        ClipInstance* clip = target.get();
        // Tested again for every action, because an earlier goto in this list may have removed the
        // target. The root has no parent either, hence the exception.
        if (clip != nullptr && clip != root_.get() && clip->parent == nullptr) clip = nullptr;  // taken off the stage
        switch (static_cast<ActionCode>(action.code)) {
            case ActionCode::NextFrame:
                if (clip != nullptr) {
                    // The frame's tags take effect now, but its actions wait until this list has
                    // ended. Past the last frame GotoFrame fails and the clip still stops.
                    GotoFrame(*clip, clip->frame + 1);
                    clip->playing = false;
                }
                break;
            case ActionCode::PreviousFrame:
                if (clip != nullptr) {
                    GotoFrame(*clip, clip->frame - 1);
                    clip->playing = false;
                }
                break;
            case ActionCode::Play:
                if (clip != nullptr) clip->playing = true;
                break;
            case ActionCode::Stop:
                if (clip != nullptr) clip->playing = false;
                break;
            case ActionCode::GotoFrame:
                if (clip != nullptr) GotoFrame(*clip, action.frame);
                break;
            case ActionCode::GotoLabel:
                if (clip != nullptr) GotoLabel(*clip, action.text);
                break;
            case ActionCode::SetTarget:
                if (action.text.empty()) {
                    target = self;
                } else {
                    // The name is looked up from the list's own clip, not from the current target,
                    // so targets do not add up.
                    ClipInstance* found = FindClip(action.text, *self);
                    target = found != nullptr ? found->shared_from_this() : nullptr;
                }
                break;
            case ActionCode::ConstantPool:
                pool = &action.pool;
                break;
            case ActionCode::Push:
                for (const PushItem& item : action.push) {
                    if (stack.size() >= 65536) break;
                    if (item.constant < 0) {
                        stack.push_back(item.value);
                    } else if (pool != nullptr && static_cast<std::size_t>(item.constant) < pool->size()) {
                        stack.push_back(Value::Str((*pool)[static_cast<std::size_t>(item.constant)]));
                    } else {
                        // An index outside the pool, or no pool at all, pushes an empty value so
                        // that later pops still line up.
                        stack.emplace_back();
                    }
                }
                break;
            case ActionCode::SetVariable: {
                // The value lies on top of the name. Both are popped even without a target, which
                // keeps the stack in step.
                const Value value = pop();
                const Value name = pop();
                if (clip != nullptr) SetVariable(name.ToText(), value, *clip);
                break;
            }
            case ActionCode::GetVariable: {
                const Value name = pop();
                std::optional<Value> value;
                if (clip != nullptr) GetVariable(name.ToText(), &value, *clip);
                stack.push_back(value.value_or(Value{}));
                break;
            }
            default:
                break;  // actions this player does not run
        }
    }
}

void MovieState::Draw(platform::win::Surface& surface, const ClipInstance& clip, const Matrix& m,
                      const ColorTransform& c) {
    // The map runs from low to high depth, so higher objects paint over lower ones. Matrix and
    // colours are combined on the way down, with the parent's on the left.
    for (const auto& [depth, object] : clip.displayList) {
        if (object.clipDepth != 0 || !object.character) continue;  // masks are not drawn
        const Matrix placed = m * object.matrix;
        const ColorTransform colors = c * object.colors;
        if (object.clip) {
            Draw(surface, *object.clip, placed, colors);
        } else if (object.character->kind == Character::Kind::Shape) {
            RenderShape(raster_, surface, object.character->shape, placed, colors);
        }
    }
}

void MovieState::Render(platform::win::Surface& surface, Rgba background) {
    const std::uint32_t fill = (static_cast<std::uint32_t>(background.r) << 16) |
                               (static_cast<std::uint32_t>(background.g) << 8) | background.b;
    // Filled before the size check, so a movie with an empty stage still shows its background. The
    // background's alpha is not used.
    std::fill(surface.pixels.begin(), surface.pixels.end(), fill);
    const Rect& stage = movie_->stage;
    const double stageWidth = stage.xMax - stage.xMin;
    const double stageHeight = stage.yMax - stage.yMin;
    if (surface.width <= 0 || surface.height <= 0 || stageWidth <= 0 || stageHeight <= 0) return;
    // The smaller ratio lets the whole stage fit without distortion. A stage of 11000 by 8000 from
    // the origin on a 600 by 400 surface gets 0.05, is 550 pixels wide, and tx becomes 25.
    const double scale = std::min(surface.width / stageWidth, surface.height / stageHeight);
    Matrix toDevice;
    toDevice.a = toDevice.d = scale;
    toDevice.tx = (surface.width - stageWidth * scale) / 2 - stage.xMin * scale;
    toDevice.ty = (surface.height - stageHeight * scale) / 2 - stage.yMin * scale;
    Draw(surface, *root_, toDevice, ColorTransform{});
}

}  // namespace orv::platform::swf
