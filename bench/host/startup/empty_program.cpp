// An empty compiled program: the runtime starts, binds the image, runs a main that does nothing
// and shuts down. What it costs is what every program pays before its first statement.
#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)

ORV_PROGRAM_MAIN {}
