// Writes the sample keyed model: orrivane-sample-3kv <path.3kv>
#include <cstdio>

#include "tools/sample_3kv/sample_model.h"

// Exits with 2 on a wrong argument count, before touching the disk, with 1 when the write fails,
// and otherwise 0.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <model.3kv>\n", argv[0]);
        return 2;
    }
    if (!orv::tools::WriteSampleModel(argv[1])) {
        std::fprintf(stderr, "%s: could not write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
