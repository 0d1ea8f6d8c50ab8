#pragma once
// The engine as the benchmarks of frames, models and the scene run it: assembled, with its main
// window, the OpenGL context and one DX window on the Direct3D 9 back-end.

namespace orv::bench {

// Makes the engine once for the process, its DX window `width` x `height` (the first call's size
// stands), and keeps it running with no window open. False when the window or its device could not
// be made.
bool StartEngine(int width, int height);

}  // namespace orv::bench
