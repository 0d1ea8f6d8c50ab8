#pragma once
// A small writer of vector movies for the tests: the header, background, shapes (rectangles with
// solid or gradient fills and outlines, and free paths), clips with their own timelines, placing,
// moving and removing, labels and frame actions; written plain or zlib-compressed.
#include <cstdint>
#include <string>
#include <vector>

namespace orv::test::swf {

struct Colour {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// Frame actions, built one after another.
class ActionList {
 public:
    ActionList& Stop();
    ActionList& Play();
    ActionList& NextFrame();
    ActionList& PreviousFrame();
    ActionList& GotoFrame(int frame);
    ActionList& GotoLabel(const std::string& label);
    ActionList& SetTarget(const std::string& target);
    ActionList& ConstantPool(const std::vector<std::string>& pool);
    ActionList& PushString(const std::string& text);
    ActionList& PushConstant(int index);
    ActionList& PushNumber(double number);
    ActionList& SetVariable();
    ActionList& GetVariable();
    ActionList& Raw(std::uint8_t code, const std::vector<std::uint8_t>& payload = {});
    std::vector<std::uint8_t> Bytes() const;  // with the end action

 private:
    std::vector<std::uint8_t> bytes_;
};

struct Place {
    int depth = 1;
    int character = 0;  // 0: none (a move of what is at the depth)
    bool move = false;
    bool hasMatrix = true;
    double x = 0, y = 0;  // pixels
    double scaleX = 1, scaleY = 1;
    double rotateSkew0 = 0, rotateSkew1 = 0;
    std::string name;
    bool hasColours = false;
    double multiply[4] = {1, 1, 1, 1};  // r, g, b, a
    int add[4] = {0, 0, 0, 0};
};

class MovieWriter {
 public:
    // A stage of the given size in pixels.
    MovieWriter(int widthPx, int heightPx, double frameRate, int frameCount, int version = 8);

    void Background(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    // A rectangle (pixels, relative to the shape's origin) with a solid fill and, when lineWidth > 0,
    // an outline of that width in pixels.
    void RectangleShape(int id, double x, double y, double w, double h, Colour fill, double lineWidth = 0,
                        Colour line = {});
    // A rectangle with a gradient across it (linear: left to right; radial: from its centre).
    void GradientShape(int id, double x, double y, double w, double h, bool radial, const std::vector<Colour>& stops);
    // A closed polygon of points (pixels) filled with a colour.
    void PolygonShape(int id, const std::vector<std::pair<double, double>>& points, Colour fill);

    // Tags go to the root timeline, or, between BeginClip and EndClip, to the clip's.
    void BeginClip(int id, int frameCount);
    void EndClip();
    void PlaceObject(const Place& place);
    void RemoveObject(int depth);
    void FrameLabel(const std::string& label);
    void Actions(const ActionList& actions);
    void ShowFrame();
    // A tag of any code and body.
    void Tag(int code, const std::vector<std::uint8_t>& body);

    std::vector<std::uint8_t> Finish(bool compressed = false) const;
    // Writes the movie to a file; false when it cannot.
    bool Save(const std::string& path, bool compressed = false) const;

 private:
    std::vector<std::uint8_t>& Out() { return inClip_ ? clipTags_ : tags_; }
    void DefineShape3(int id, const std::vector<std::uint8_t>& styles, const std::vector<std::uint8_t>& records);

    int widthTwips_, heightTwips_;
    double frameRate_;
    int frameCount_;
    int version_;
    std::vector<std::uint8_t> tags_;
    bool inClip_ = false;
    int clipId_ = 0;
    int clipFrames_ = 0;
    std::vector<std::uint8_t> clipTags_;
};

}  // namespace orv::test::swf
