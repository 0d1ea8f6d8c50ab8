#pragma once
// A movie as read: its stage, rate and background, the dictionary of characters (shapes and movie
// clips) and the root timeline. A timeline is a list of frames, each the control tags that build
// it (place, move and remove on the display list, and the frame's actions) and an optional label.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/swf/actions.h"
#include "platform/swf/shape.h"
#include "platform/swf/swf_types.h"

namespace orv::platform::swf {

struct PlaceTag {
    std::uint16_t depth = 0;
    bool move = false;          // changes the object already at the depth
    bool hasCharacter = false;  // (re)places a character
    std::uint16_t characterId = 0;
    bool hasMatrix = false;
    Matrix matrix;
    bool hasColorTransform = false;
    ColorTransform colorTransform;
    bool hasName = false;
    std::string name;
    std::uint16_t clipDepth = 0;  // non-zero: a mask, which is not drawn
};

struct FrameTag {
    enum class Kind { Place, Remove, Actions } kind = Kind::Place;
    PlaceTag place;               // Place
    std::uint16_t depth = 0;      // Remove
    std::vector<Action> actions;  // Actions
};

struct Frame {
    std::vector<FrameTag> tags;
    std::string label;  // empty: none
};

struct Timeline {
    std::vector<Frame> frames;  // at least one
    // The frame of a label (first frame that carries it); -1 when there is none.
    int FindLabel(const std::string& label) const;
};

struct Character {
    enum class Kind { Shape, Clip } kind = Kind::Shape;
    Shape shape;        // Shape
    Timeline timeline;  // Clip
};

struct Movie {
    int version = 0;
    Rect stage;             // the frame size in twips
    double frameRate = 12;  // frames per second
    int frameCount = 1;     // as the header says (at least 1)
    Rgba background{255, 255, 255, 255};
    std::map<std::uint16_t, std::shared_ptr<const Character>> dictionary;
    Timeline root;
};

}  // namespace orv::platform::swf
