// A movie through the player: the input is the movie file's bytes (plain or compressed). The player
// reads it, draws its first frame, advances and draws a few more, steps, rewinds, and walks its
// labels, clips and variables. A movie the reader takes must always answer its frame count and
// current frame, inside its frames.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/fuzz_support.h"
#include "platform/swf/flash_player.h"

namespace swf = orv::platform::swf;
namespace win = orv::platform::win;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    swf::FlashPlayer player;
    if (player.LoadMovieBytes(data, size) != swf::S_OK) return 0;
    long frames = 0;
    ORV_FUZZ_CHECK(player.get_TotalFrames(&frames) == swf::S_OK && frames >= 1, "a loaded movie has frames");
    win::Surface surface(48, 36);
    player.Render(surface);
    for (int i = 0; i < 4; ++i) {
        player.Advance();
        player.Render(surface);
    }
    player.Forward();
    player.Back();
    player.TGotoFrame("", frames - 1);
    player.Render(surface);
    std::string label;
    player.TCurrentLabel("", &label);
    if (!label.empty()) player.TGotoLabel("_root", label);
    std::optional<std::string> value;
    player.GetVariable("a", &value);
    player.SetVariable("/:a", "1");
    player.TPlay("a");
    player.Rewind();  // the first frame's actions may go elsewhere
    long frame = -1;
    ORV_FUZZ_CHECK(player.get_FrameNum(&frame) == swf::S_OK && frame >= 0 && frame < frames,
                   "the current frame is one of the movie's frames");
    return 0;
}
