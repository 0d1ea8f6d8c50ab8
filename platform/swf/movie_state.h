#pragma once
// A movie being played: the root clip and the movie clips placed in it, each with its display list
// (objects by depth), its current frame, whether it plays and its variables; frame changes, the
// frame actions they run, paths to clips and variables, and drawing the current frame.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/swf/movie.h"
#include "platform/swf/rasterizer.h"

namespace orv::platform::swf {

struct ClipInstance;

struct DisplayObject {
    std::uint16_t characterId = 0;
    std::shared_ptr<const Character> character;
    Matrix matrix;
    ColorTransform colors;
    std::string name;
    std::uint16_t clipDepth = 0;
    std::shared_ptr<ClipInstance> clip;  // for a movie clip
};

struct ClipInstance : std::enable_shared_from_this<ClipInstance> {
    const Timeline* timeline = nullptr;
    std::shared_ptr<const Character> keep;  // keeps the timeline of a placed clip
    ClipInstance* parent = nullptr;         // null for the root and for a clip taken off its parent
    int nesting = 0;
    int frame = 0;
    bool playing = true;
    std::uint64_t bornTick = 0;
    std::map<std::uint16_t, DisplayObject> displayList;
    std::map<std::string, Value> variables;
};

class MovieState {
 public:
    // Clips placed deeper than this are not made (a clip that places itself ends there).
    static constexpr int kMaxNesting = 16;
    // Action lists run in one pass at most; what a pass would run after them is dropped.
    static constexpr int kMaxActionLists = 4096;

    explicit MovieState(std::shared_ptr<const Movie> movie);

    const Movie& GetMovie() const { return *movie_; }
    ClipInstance& Root() { return *root_; }
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }

    // One tick of the frame clock: every playing clip moves to its next frame (the root stops on its
    // last frame when it does not loop, clips always loop), then the frames' actions run.
    void Advance();
    // Goes to a frame (0-based) of a clip, the play state unchanged, and runs the frame's actions.
    // False for a frame the clip lacks.
    bool GotoFrame(ClipInstance& clip, int frame);
    bool GotoLabel(ClipInstance& clip, const std::string& label);
    // The label of the clip's current frame or of the last labelled frame before it; "" for none.
    std::string CurrentLabel(const ClipInstance& clip) const;

    // A clip by path: "" (the clip itself), "_root", "_level0", "/", "/a/b", "a/b", "_root.a.b", "a.b",
    // with "_parent" and ".." going up; null when no clip has the path.
    ClipInstance* FindClip(const std::string& path, ClipInstance& from);
    // Variables by path: "name", "path:name" or "path.name"; the clip part as FindClip takes it.
    // False when the path's clip does not exist; a missing variable gives no value.
    bool SetVariable(const std::string& path, const Value& value, ClipInstance& from);
    bool GetVariable(const std::string& path, std::optional<Value>* value, ClipInstance& from);

    // Draws the current frame over the whole surface: the background colour, then the display list,
    // the stage scaled to fit and centred.
    void Render(platform::win::Surface& surface, Rgba background);

 private:
    struct Queued {
        std::shared_ptr<ClipInstance> clip;
        const std::vector<Action>* actions;
    };

    void ApplyFrame(ClipInstance& clip, int frame, bool withActions, std::map<std::uint16_t, DisplayObject>* previous);
    void Place(ClipInstance& clip, const PlaceTag& tag, std::map<std::uint16_t, DisplayObject>* previous);
    void Tick(ClipInstance& clip);
    // Goes back to a frame by building the list again from the first frame.
    void Rebuild(ClipInstance& clip, int frame);
    void RunQueued();
    void RunActions(const std::shared_ptr<ClipInstance>& self, const std::vector<Action>& actions);
    void Draw(platform::win::Surface& surface, const ClipInstance& clip, const Matrix& m, const ColorTransform& c);

    std::shared_ptr<const Movie> movie_;
    std::shared_ptr<ClipInstance> root_;
    bool loop_ = true;
    std::uint64_t tick_ = 0;
    std::vector<Queued> queue_;
    bool running_ = false;
    Rasterizer raster_;
};

}  // namespace orv::platform::swf
