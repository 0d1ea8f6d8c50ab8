// A program that queues an integer on a UDP stream opened to another of its own streams and lets
// the main-loop step do the rest: the step flushes the queue and takes the datagram, which the
// program finds without polling the streams itself. It ends with both streams and a server still
// open, for the shutdown to close.
#include <string>

#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    orv::program::At("net.tsl", 1);
    std::uintptr_t listener = cmd.MakeUDPStream(0);
    std::int32_t port = cmd.GetStreamPort(listener);
    orv::program::At("net.tsl", 2);
    std::uintptr_t talker = cmd.OpenUDPStream("127.0.0.1", port, 0);
    cmd.WriteStreamInt(talker, 42);
    cmd.MakeTCPServer(0);
    orv::program::At("net.tsl", 3);
    int steps = 0;
    while (cmd.GetUDPMsgPort(listener) == 0 && steps < 500) {
        cmd.Sync(0, 0, 1);
        ++steps;
    }
    orv::program::At("net.tsl", 4);
    const bool fromTalker = cmd.GetUDPMsgPort(listener) == cmd.GetStreamPort(talker);
    std::string text = std::string(fromTalker ? "the step took " : "no datagram from the talker, ") +
                       std::to_string(cmd.ReadStreamInt(listener));
    cmd.Notice(text.c_str(), 1, 0, 0, "Network");
}
