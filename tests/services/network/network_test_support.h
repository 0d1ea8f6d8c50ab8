#pragma once
// The network commands called as compiled code calls them, through a bound command table, against
// plain loopback sockets. Every test ends with no stream, server or bank left alive.

#include <gtest/gtest.h>

#include <string>

#include "gen/client_commands.h"
#include "host/binding/command_binder.h"
#include "host/binding/live_records.h"
#include "services/banks/bank.h"
#include "services/network/stream_object.h"
#include "tests/support/engine/bound_table.h"
#include "tests/support/system/loopback.h"

namespace orv::test {

using namespace orv::host;
using namespace orv::services;

class NetworkCommands : public ::testing::Test {
 protected:
    void SetUp() override { baselineRecords_ = LiveRecordCount(); }
    void TearDown() override {
        ShutdownNetwork();
        CurrentNetworkLimits() = NetworkLimits{};
        SetBankAllocator(nullptr);
        EXPECT_EQ(Streams().first, nullptr);
        EXPECT_EQ(Servers().first, nullptr);
        EXPECT_EQ(LiveRecordCount(), baselineRecords_);
    }

    static StreamObject& Record(std::uintptr_t stream) { return *reinterpret_cast<StreamObject*>(stream); }

    // A text result as the program sees it: "<none>" when the command left the cell untouched.
    template <class Read>
    std::string TextOf(Read read) {
        char* text = nullptr;
        read(&text);
        if (text == nullptr) return "<none>";
        std::string result = text;
        cmd.Free(text);
        return result;
    }
    std::string ReadString(std::uintptr_t s) {
        return TextOf([&](char** t) { cmd.ReadStreamString(t, s); });
    }
    std::string ReadLine(std::uintptr_t s) {
        return TextOf([&](char** t) { cmd.ReadStreamLine(t, s); });
    }

    // Polls the stream until it holds `count` unread bytes; whether it did within the bound.
    bool WaitForBytes(std::uintptr_t s, std::int32_t count) {
        return WaitUntil([&] { return cmd.StreamBytesAvail(s) >= count; });
    }
    // Polls the stream until its socket is closed.
    bool WaitForClose(std::uintptr_t s) {
        return WaitUntil([&] {
            cmd.UpdateStream(s);
            return Record(s).socket == platform::sockets::kNoSocket;
        });
    }

    // A TCP stream connected to a plain loopback listener, and the far end of the connection.
    struct TcpPair {
        std::uintptr_t stream = 0;
        Fd peer;
    };
    TcpPair ConnectedPair() {
        Fd listener = BoundLoopback(true);
        TcpPair pair;
        pair.stream = cmd.OpenTCPStream("127.0.0.1", PortOf(listener.get()), 0);
        if (pair.stream != 0) pair.peer = AcceptWaiting(listener.get());
        return pair;
    }

    BoundTable bound{kBindQuietProbes};
    client::CommandCells cmd = bound.Cells();

 private:
    std::size_t baselineRecords_ = 0;
};

}  // namespace orv::test
