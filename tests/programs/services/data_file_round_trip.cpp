// A program that keeps a record in a DFS file and a key in a KFS index, reads both back through
// new handles, and then passes its DFS handle to a KFS command, whose strict check ends the
// program; the notice after it must never show.
#include <string>

#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    orv::program::At("files.tsl", 1);
    std::uintptr_t dfs = cmd.DFSCreate("people.dfs");
    cmd.DFSPut(dfs, 1, "Ada");
    cmd.DFSPut(dfs, 2, "London");
    std::int32_t record = cmd.DFSAdd(dfs);
    cmd.DFSClose(dfs);

    orv::program::At("files.tsl", 2);
    std::uintptr_t kfs = cmd.KFSCreate("people.kfs", 10, 0, 0);
    cmd.KFSAdd(kfs, "ada", record);
    cmd.KFSClose(kfs);

    orv::program::At("files.tsl", 3);
    kfs = cmd.KFSOpen("people.kfs");
    dfs = cmd.DFSOpen("people.dfs");
    cmd.DFSLoad(dfs, cmd.KFSFind(kfs, "ada"));
    char* text = nullptr;
    cmd.DFSGet(&text, dfs, 2);
    std::string shown = "record " + std::to_string(record) + ": " + (text ? text : "<none>");
    cmd.Free(text);
    cmd.Notice(shown.c_str(), 1, 0, 0, "Data files");

    orv::program::At("files.tsl", 4);
    cmd.KFSCount(dfs);
    orv::program::At("files.tsl", 5);
    cmd.Notice("after the report", 1, 0, 0, "Data files");
}
