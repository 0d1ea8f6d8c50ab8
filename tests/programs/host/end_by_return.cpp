// A program whose main function returns after one notice; the program then ends normally.
#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    orv::program::At("return.tsl", 1);
    std::int32_t answer = cmd.Notice("continue?", 16, 4, 0, "Question");
    orv::program::At("return.tsl", 2);
    cmd.Notice(answer == 7 ? "answered yes" : "answered something else", 1, 0, 0, "");
}
