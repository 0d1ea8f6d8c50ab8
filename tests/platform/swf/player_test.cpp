// The player's interface on movies the test writer makes: statuses without a movie, frames and
// labels of the root and of clips, variables by path, frame actions, looping, stepping, and the
// limits that keep damaged movies from running away.
#include <gtest/gtest.h>

#include "platform/swf/flash_player.h"
#include "tests/platform/swf/movie_writer.h"

namespace orv::platform::swf {
namespace {

using test::swf::ActionList;
using test::swf::Colour;
using test::swf::MovieWriter;
using test::swf::Place;

// Four root frames labelled "intro" (0) and "end" (2); a clip "mover" of three frames ("middle" is
// its second); frame 0 sets the root's score and the clip's speed, frame 2 copies the clip's speed
// into the root, frame 3 stops.
std::vector<std::uint8_t> ClipMovie() {
    MovieWriter writer(100, 100, 10, 4);
    writer.RectangleShape(1, 0, 0, 20, 20, Colour{255, 0, 0});
    // From here to EndClip the tags build the clip's three frames. The square is placed once and
    // stays for the later ones.
    writer.BeginClip(2, 3);
    Place square;
    square.character = 1;
    writer.PlaceObject(square);
    writer.ShowFrame();
    writer.FrameLabel("middle");
    writer.ShowFrame();
    writer.ShowFrame();
    writer.EndClip();
    Place clip;
    clip.character = 2;
    // The name is what targets and variable paths use to reach this clip.
    clip.name = "mover";
    writer.PlaceObject(clip);
    // ShowFrame closes a frame, so a label or actions must be written before it to belong to that
    // frame.
    writer.FrameLabel("intro");
    // The two constants are indexes into the pool, 0 for the name and 1 for the value. SetVariable
    // takes the value from the top of the stack and the name below it, so names are pushed first.
    writer.Actions(ActionList()
                       .ConstantPool({"score", "10"})
                       .PushConstant(0)
                       .PushConstant(1)
                       .SetVariable()
                       .SetTarget("mover")
                       .PushString("speed")
                       .PushNumber(3)
                       .SetVariable()
                       .SetTarget(""));
    writer.ShowFrame();
    writer.ShowFrame();
    writer.FrameLabel("end");
    // GetVariable replaces the path on the stack with its value, 3, and leaves the name copy below
    // it, which is the order SetVariable needs.
    writer.Actions(ActionList().PushString("copy").PushString("/mover:speed").GetVariable().SetVariable());
    writer.ShowFrame();
    writer.Actions(ActionList().Stop());
    writer.ShowFrame();
    return writer.Finish(true);
}

// Makes a movie without clips, labels or actions, so that only the player's own rules decide the
// frame. It is written uncompressed, while ClipMovie is compressed, so both forms get loaded.
std::vector<std::uint8_t> PlainMovie(int frames) {
    MovieWriter writer(50, 50, 10, frames);
    writer.Background(0x10, 0x20, 0x30);
    // One ShowFrame for each frame promised in the header.
    for (int i = 0; i < frames; ++i) writer.ShowFrame();
    return writer.Finish(false);
}

// A failed load ends this helper but not the test that called it.
void Load(FlashPlayer& player, const std::vector<std::uint8_t>& bytes) {
    ASSERT_EQ(player.LoadMovieBytes(bytes.data(), bytes.size()), S_OK);
}

// Frames count from 0, so the starting -1 cannot be mistaken for a real one. Without a target the
// root is asked.
long Frame(FlashPlayer& player, const std::string& target = "") {
    long frame = -1;
    EXPECT_EQ(player.TCurrentFrame(target, &frame), S_OK) << target;
    return frame;
}

// The question mark shows up in the comparison if the call succeeds without writing a label.
std::string Label(FlashPlayer& player, const std::string& target = "") {
    std::string label = "?";
    EXPECT_EQ(player.TCurrentLabel(target, &label), S_OK) << target;
    return label;
}

// The result starts out holding a text, so an empty optional can only mean that the player
// reported a variable without a value.
std::optional<std::string> Variable(FlashPlayer& player, const std::string& name) {
    std::optional<std::string> value = std::string("?");
    EXPECT_EQ(player.GetVariable(name, &value), S_OK) << name;
    return value;
}

bool Playing(FlashPlayer& player) {
    bool playing = false;
    EXPECT_EQ(player.IsPlaying(&playing), S_OK);
    return playing;
}

TEST(FlashPlayer, WithoutAMovieEveryMovieCallFailsAndChangesNothing) {
    FlashPlayer player;
    // The outputs start with marked values, so the checks further down can tell that failed calls
    // left them alone.
    long number = 7;
    bool flag = true;
    std::string text = "kept";
    std::optional<std::string> value = std::string("kept");
    EXPECT_NE(player.get_TotalFrames(&number), S_OK);
    EXPECT_NE(player.get_BackgroundColor(&number), S_OK);
    EXPECT_NE(player.Play(), S_OK);
    EXPECT_NE(player.Stop(), S_OK);
    EXPECT_NE(player.Rewind(), S_OK);
    EXPECT_NE(player.Forward(), S_OK);
    EXPECT_NE(player.Back(), S_OK);
    EXPECT_NE(player.IsPlaying(&flag), S_OK);
    EXPECT_NE(player.SetVariable("a", "b"), S_OK);
    EXPECT_NE(player.GetVariable("a", &value), S_OK);
    EXPECT_NE(player.TGotoFrame("", 0), S_OK);
    EXPECT_NE(player.TGotoLabel("", "x"), S_OK);
    EXPECT_NE(player.TCurrentLabel("", &text), S_OK);
    EXPECT_NE(player.TPlay("_root"), S_OK);
    EXPECT_NE(player.TStopPlay("_root"), S_OK);
    EXPECT_FALSE(player.Advance());
    EXPECT_EQ(number, 7);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(value, "kept");
    // A movie that cannot be loaded still leaves its path behind as the Movie property.
    EXPECT_EQ(player.put_Movie("/nonexistent/movie.swf"), E_FAIL);
    EXPECT_EQ(player.Movie(), "/nonexistent/movie.swf");
}

TEST(FlashPlayer, FramesAndLabelsOfTheRootByNumberAndLabel) {
    FlashPlayer player;
    Load(player, ClipMovie());
    long frames = 0;
    ASSERT_EQ(player.get_TotalFrames(&frames), S_OK);
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(Frame(player), 0);
    EXPECT_EQ(Label(player, "_root"), "intro");
    EXPECT_TRUE(Playing(player));

    // Frame 1 has no label of its own, so the label of frame 0 still applies there.
    EXPECT_EQ(player.TGotoFrame("_root", 1), S_OK);
    EXPECT_EQ(Label(player), "intro") << "the last label at or before the frame";
    EXPECT_TRUE(Playing(player)) << "going to a frame keeps the play state";
    EXPECT_EQ(player.TGotoLabel("/", "end"), S_OK);
    EXPECT_EQ(Frame(player), 2);
    EXPECT_EQ(Label(player), "end");
    EXPECT_EQ(Variable(player, "copy"), "3") << "the frame's actions ran on arrival";

    struct Bad {
        std::string target;
        long frame;
    };
    // The valid frames are 0 to 3, so 4 is the first one past the end; the last case names a clip
    // that does not exist. A refused call must leave the root where it was.
    for (const Bad& bad : {Bad{"", 4}, Bad{"", -1}, Bad{"ghost", 0}}) {
        EXPECT_EQ(player.TGotoFrame(bad.target, bad.frame), E_INVALIDARG) << bad.target << bad.frame;
        EXPECT_EQ(Frame(player), 2);
    }
    EXPECT_EQ(player.TGotoLabel("", "nowhere"), E_INVALIDARG);
    EXPECT_EQ(player.TGotoLabel("", ""), E_INVALIDARG);
    EXPECT_EQ(Frame(player), 2);

    // Going back rebuilds the frame: the clip placed on frame 0 is still there with its state.
    ASSERT_EQ(player.SetVariable("mover.kept", "yes"), S_OK);
    // No frame action sets this variable, so it can only be read back if the same clip instance
    // survived the jump from frame 2 to frame 0.
    EXPECT_EQ(player.TGotoFrame("", 0), S_OK);
    EXPECT_EQ(Variable(player, "_root.mover.kept"), "yes");
}

TEST(FlashPlayer, VariablesOfTheRootAndOfAClipByEveryPathForm) {
    FlashPlayer player;
    Load(player, ClipMovie());
    EXPECT_EQ(Variable(player, "score"), "10");
    EXPECT_EQ(Variable(player, "/:score"), "10");
    EXPECT_EQ(Variable(player, "_root.score"), "10");
    // Slash paths put a colon before the variable, dotted paths take the last part as its name,
    // and both _root and _level0 stand for the root.
    for (const char* path : {"/mover:speed", "mover:speed", "_root.mover.speed", "mover.speed", "_level0.mover.speed"})
        EXPECT_EQ(Variable(player, path), "3") << path;
    // A missing variable on a known timeline is a success without a value; the unknown clip at the
    // end of this test is an error instead.
    EXPECT_EQ(Variable(player, "speed"), std::nullopt) << "the root has no speed: no value";

    // Written by a dotted path and read by a slash path, to show that both reach the same
    // variable.
    EXPECT_EQ(player.SetVariable("_root.mover.name", "zed"), S_OK);
    EXPECT_EQ(Variable(player, "/mover:name"), "zed");
    EXPECT_EQ(player.SetVariable("score", ""), S_OK);
    EXPECT_EQ(Variable(player, "score"), "");
    EXPECT_EQ(player.SetVariable("ghost:x", "1"), E_INVALIDARG);
    std::optional<std::string> value;
    EXPECT_EQ(player.GetVariable("ghost.x", &value), E_INVALIDARG);
}

TEST(FlashPlayer, ClipsPlayOnTheirOwnTimelineAndAreStoppedAndStartedByTarget) {
    FlashPlayer player;
    Load(player, ClipMovie());
    // Stopping the root leaves the clip as the only timeline that moves.
    ASSERT_EQ(player.Stop(), S_OK);
    EXPECT_EQ(Frame(player, "mover"), 0);
    player.Advance();
    EXPECT_EQ(Frame(player, "mover"), 1) << "the clip plays while the root is stopped";
    EXPECT_EQ(Label(player, "/mover"), "middle");
    EXPECT_EQ(Frame(player), 0);
    // Together with the first advance these make three, taking the three-frame clip through 1 and
    // 2 and back to 0.
    player.Advance();
    player.Advance();
    EXPECT_EQ(Frame(player, "mover"), 0) << "clips loop";

    EXPECT_EQ(player.TStopPlay("mover"), S_OK);
    player.Advance();
    EXPECT_EQ(Frame(player, "mover"), 0);
    EXPECT_EQ(player.TPlay("_root.mover"), S_OK);
    player.Advance();
    EXPECT_EQ(Frame(player, "mover"), 1);
    EXPECT_EQ(player.TPlay("ghost"), E_INVALIDARG);
    // The first part of the path exists and the second does not; the whole path has to resolve.
    EXPECT_EQ(player.TStopPlay("mover.ghost"), E_INVALIDARG);

    EXPECT_EQ(player.TGotoLabel("mover", "middle"), S_OK);
    EXPECT_EQ(Frame(player, "mover"), 1);
    // The clip's frames are 0 to 2. Frame 3 exists on the root only, so the limit is taken from
    // the target's timeline.
    EXPECT_EQ(player.TGotoFrame("mover", 3), E_INVALIDARG);
}

TEST(FlashPlayer, WithoutLoopTheRootStopsOnItsLastFrameAndWithLoopItWraps) {
    FlashPlayer player;
    Load(player, PlainMovie(3));
    ASSERT_EQ(player.put_Loop(false), S_OK);
    // Two advances reach frame 2, the third finds no next frame and stops there, and the rest
    // change nothing.
    for (int i = 0; i < 5; ++i) player.Advance();
    EXPECT_EQ(Frame(player), 2);
    EXPECT_FALSE(Playing(player));

    // Turning the loop on does not restart a stopped movie, hence the Play; the next advance then
    // goes from frame 2 to 0.
    ASSERT_EQ(player.put_Loop(true), S_OK);
    ASSERT_EQ(player.Play(), S_OK);
    player.Advance();
    EXPECT_EQ(Frame(player), 0);
    EXPECT_TRUE(Playing(player));

    // The movie's own stop action ends playing too.
    Load(player, ClipMovie());
    // Three advances reach frame 3, whose action stops the root. If it played on with the loop on,
    // six advances would end on 6 mod 4, frame 2.
    for (int i = 0; i < 6; ++i) player.Advance();
    EXPECT_EQ(Frame(player), 3);
    EXPECT_FALSE(Playing(player));
}

TEST(FlashPlayer, ForwardBackAndRewindStepAndStop) {
    FlashPlayer player;
    Load(player, PlainMovie(3));
    struct Step {
        HRESULT (FlashPlayer::*call)();
        long frame;
    };
    // The rows run on one player, each starting from the frame the row before left, so their order
    // matters. The repeated rows show that stepping past either end stays on frame 2 or 0.
    const Step steps[] = {{&FlashPlayer::Forward, 1}, {&FlashPlayer::Forward, 2}, {&FlashPlayer::Forward, 2},
                          {&FlashPlayer::Back, 1},    {&FlashPlayer::Back, 0},    {&FlashPlayer::Back, 0},
                          {&FlashPlayer::Forward, 1}, {&FlashPlayer::Rewind, 0}};
    for (const Step& step : steps) {
        // Playing is switched on again before each step, so finding it off afterwards is the
        // step's own doing.
        ASSERT_EQ(player.Play(), S_OK);
        EXPECT_EQ((player.*step.call)(), S_OK);
        EXPECT_EQ(Frame(player), step.frame);
        EXPECT_FALSE(Playing(player));
    }
}

TEST(FlashPlayer, FrameActionsGoToLabelsStepAndPlay) {
    MovieWriter writer(50, 50, 10, 5);
    writer.Actions(ActionList().GotoLabel("four"));
    writer.ShowFrame();
    writer.ShowFrame();
    writer.ShowFrame();
    writer.FrameLabel("four");
    writer.Actions(ActionList().PreviousFrame());
    writer.ShowFrame();
    // Frame 2 has no actions, so the chain ends there. The player was left stopped by the earlier
    // jump, and it is the closing Play that makes it run.
    writer.Actions(ActionList().GotoFrame(1).NextFrame().Play());
    writer.ShowFrame();
    FlashPlayer player;
    // Loading already runs the actions of frame 0, so the checks below need no advance.
    Load(player, writer.Finish());
    EXPECT_EQ(Frame(player), 2) << "frame 0 went to \"four\", whose action stepped back";
    EXPECT_FALSE(Playing(player));
    ASSERT_EQ(player.TGotoFrame("", 4), S_OK);
    EXPECT_EQ(Frame(player), 2) << "to frame 1, then the next frame";
    EXPECT_TRUE(Playing(player));
}

TEST(FlashPlayer, BackgroundColourIsTheMoviesUntilSetAndKeepsThreeBytes) {
    FlashPlayer player;
    Load(player, PlainMovie(1));
    long colour = 0;
    ASSERT_EQ(player.get_BackgroundColor(&colour), S_OK);
    // The writer was given red 0x10, green 0x20 and blue 0x30. The property keeps red in the low
    // byte, the reverse of a surface pixel.
    EXPECT_EQ(colour, 0x302010);
    ASSERT_EQ(player.put_BackgroundColor(static_cast<long>(0xFFABCDEFu)), S_OK);
    // The top byte, 0xFF, is dropped on the way in, and the other three come back unchanged.
    ASSERT_EQ(player.get_BackgroundColor(&colour), S_OK);
    EXPECT_EQ(colour, 0xABCDEF);
}

TEST(FlashPlayer, DamagedMoviesCannotRunAwayOrNestWithoutEnd) {
    // Two frames that send each other back and forth, and a clip that places itself.
    MovieWriter writer(50, 50, 10, 2);
    writer.BeginClip(5, 1);
    Place self;
    // The clip places its own character, so each copy would contain another without end.
    self.character = 5;
    self.name = "inner";
    writer.PlaceObject(self);
    writer.ShowFrame();
    writer.EndClip();
    Place clip;
    clip.character = 5;
    clip.name = "inner";
    writer.PlaceObject(clip);
    // Frame 0 jumps to frame 1 and frame 1 back to 0. Loading and advancing must still return.
    writer.Actions(ActionList().GotoFrame(1));
    writer.ShowFrame();
    writer.Actions(ActionList().GotoFrame(0));
    writer.ShowFrame();
    FlashPlayer player;
    Load(player, writer.Finish());
    player.Advance();
    std::string path = "inner";
    // Builds a path of exactly kMaxNesting names; a limit of 3 would give inner.inner.inner. That
    // depth must exist, and one name more must not.
    for (int i = 1; i < MovieState::kMaxNesting; ++i) path += ".inner";
    long frame = -1;
    EXPECT_EQ(player.TCurrentFrame(path, &frame), S_OK);
    EXPECT_EQ(player.TCurrentFrame(path + ".inner", &frame), E_INVALIDARG);
}

}  // namespace
}  // namespace orv::platform::swf
