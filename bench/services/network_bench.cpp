// Loopback TCP throughput of the stream commands against plain socket calls, in the same run:
// 4-byte writes (WriteStreamInt through the validating entries of a bound program table, against
// one send of 4 bytes each) and large block writes (WriteStreamFromPtr of 64 KB and 4 MB blocks
// taken from a bank, against a send loop of the same block). A reader thread drains the far end
// of each connection as fast as it can.

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "bench/support/validating_cells.h"
#include "gen/client_commands.h"
#include "services/banks/bank.h"
#include "services/network/stream_object.h"
#include "tests/support/system/loopback.h"

namespace {

using orv::test::Fd;

using orv::bench::ValidatingCells;

// A connection to a loopback listener whose accepted end a thread reads and discards until the
// writing end closes.
class DrainedConnection {
 public:
    // Connects through the stream commands when `cmd` is given, else with a plain socket.
    explicit DrainedConnection(const orv::client::CommandCells* cmd) {
        Fd listener = orv::test::BoundLoopback(true);
        const std::uint16_t port = orv::test::PortOf(listener.get());
        if (cmd != nullptr)
            stream_ = cmd->OpenTCPStream("127.0.0.1", port, 0);
        else
            plain_ = orv::test::ConnectLoopback(port);
        far_ = orv::test::AcceptWaiting(listener.get());
        reader_ = std::thread([fd = far_.get()] {
            std::vector<char> sink(1 << 20);
            while (::recv(fd, sink.data(), sink.size(), 0) > 0) {
            }
        });
    }
    ~DrainedConnection() {
        if (stream_ != 0) orv::services::ShutdownNetwork();
        plain_.Close();
        reader_.join();
    }
    std::uintptr_t stream() const { return stream_; }
    int plain() const { return plain_.get(); }

 private:
    std::uintptr_t stream_ = 0;
    Fd plain_;
    Fd far_;
    std::thread reader_;
};

void PlainSend(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t sent = ::send(fd, bytes, size, MSG_NOSIGNAL);
        if (sent <= 0) return;
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
}

constexpr std::int32_t kIntsPerIteration = 16 * 1024;

void WriteInt_StreamCommand(benchmark::State& state) {
    orv::client::CommandCells cmd = ValidatingCells();
    DrainedConnection connection(&cmd);
    for (auto _ : state)
        for (std::int32_t i = 0; i < kIntsPerIteration; ++i) cmd.WriteStreamInt(connection.stream(), i);
    state.SetBytesProcessed(state.iterations() * kIntsPerIteration * 4);
    state.SetItemsProcessed(state.iterations() * kIntsPerIteration);
}
BENCHMARK(WriteInt_StreamCommand)->Unit(benchmark::kMillisecond);

void WriteInt_PlainSend(benchmark::State& state) {
    DrainedConnection connection(nullptr);
    for (auto _ : state)
        for (std::int32_t i = 0; i < kIntsPerIteration; ++i) PlainSend(connection.plain(), &i, 4);
    state.SetBytesProcessed(state.iterations() * kIntsPerIteration * 4);
    state.SetItemsProcessed(state.iterations() * kIntsPerIteration);
}
BENCHMARK(WriteInt_PlainSend)->Unit(benchmark::kMillisecond);

// The block is copied out of a bank once, as a program does before writing it.
std::vector<char> BlockFromBank(std::int32_t size) {
    orv::client::CommandCells cmd = ValidatingCells();
    const std::uintptr_t bank = cmd.MakeBank(size);
    for (std::int32_t offset = 0; offset < size; offset += 4) cmd.PokeInt(bank, offset, offset);
    std::vector<char> block;
    block.resize(static_cast<std::uint32_t>(size));
    cmd.CopyBankToPtr(bank, block.data(), 0, size);
    cmd.KillBank(bank);
    return block;
}

void WriteBlock_StreamCommand(benchmark::State& state) {
    orv::client::CommandCells cmd = ValidatingCells();
    const auto size = static_cast<std::int32_t>(state.range(0));
    std::vector<char> block = BlockFromBank(size);
    DrainedConnection connection(&cmd);
    for (auto _ : state) cmd.WriteStreamFromPtr(connection.stream(), block.data(), size);
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(WriteBlock_StreamCommand)->Arg(64 << 10)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

void WriteBlock_PlainSend(benchmark::State& state) {
    const auto size = static_cast<std::int32_t>(state.range(0));
    std::vector<char> block = BlockFromBank(size);
    DrainedConnection connection(nullptr);
    for (auto _ : state) PlainSend(connection.plain(), block.data(), block.size());
    state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(WriteBlock_PlainSend)->Arg(64 << 10)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
