#include "host/binding/live_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/binding/object_header.h"
#include "tests/support/programs/run_program.h"

namespace orv {

using namespace orv::host;
namespace {

struct Plugin {
    host::ObjectHeader header{host::HandleType::Plugin, this};
};

// An entity's common part carries the "entity" header; its kind part a second header for the kind,
// pointing at the same record.
struct Camera {
    host::ObjectHeader entity{host::HandleType::Entity, this};
    float fog = 0;
    host::ObjectHeader kind{host::HandleType::Camera, this};
};

struct Font3D {
    int platformFields[4] = {};
    host::ObjectHeader font{host::HandleType::Font, this};
    int glyphs = 0;
    host::ObjectHeader font3d{host::HandleType::Font3D, this};
};

std::uintptr_t H(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

TEST(ObjectHeader, HoldsTagAndSelf) {
    Plugin p;
    EXPECT_EQ(p.header.tag(), host::HandleType::Plugin);
    EXPECT_EQ(p.header.self(), H(&p));
    p.header.Release();
    EXPECT_EQ(p.header.tag(), host::HandleType::None);
    EXPECT_EQ(p.header.self(), 0u);
}

TEST(LiveRecords, ChecksByTypeNeverReadTheAddress) {
    auto camera = std::make_unique<Camera>();
    auto font = std::make_unique<Font3D>();
    auto released = std::make_unique<Plugin>();
    released->header.Release();
    std::uintptr_t destroyed;
    {
        Plugin gone;
        destroyed = H(&gone);
    }
    struct Case {
        const char* what;
        std::uintptr_t handle;
        host::HandleType type;
        bool live;
    };
    const Case cases[] = {
        {"camera as entity", H(camera.get()), host::HandleType::Entity, true},
        {"camera as camera", H(camera.get()), host::HandleType::Camera, true},
        {"camera as light", H(camera.get()), host::HandleType::Light, false},
        {"3d font as font", H(font.get()), host::HandleType::Font, true},
        {"3d font as 3d font", H(font.get()), host::HandleType::Font3D, true},
        {"3d font as image", H(font.get()), host::HandleType::Image, false},
        {"released plug-in", H(released.get()), host::HandleType::Plugin, false},
        {"destroyed plug-in", destroyed, host::HandleType::Plugin, false},
        {"null", 0, host::HandleType::Plugin, false},
        {"an address that was never a record", 0x7ffd12345678, host::HandleType::Window, false},
        {"inside a record", H(camera.get()) + 8, host::HandleType::Entity, false},
        {"the released tag", H(camera.get()), host::HandleType::None, false},
    };
    for (const Case& c : cases) EXPECT_EQ(host::IsLiveRecord(c.handle, c.type), c.live) << c.what;
}

TEST(LiveRecords, ARecordIsLiveFromConstructionToRelease) {
    std::size_t before = host::LiveRecordCount();
    {
        Camera c;
        EXPECT_EQ(host::LiveRecordCount(), before + 2);
        c.kind.Release();
        c.kind.Release();  // a second release changes nothing
        EXPECT_FALSE(host::IsLiveRecord(H(&c), host::HandleType::Camera));
        EXPECT_TRUE(host::IsLiveRecord(H(&c), host::HandleType::Entity));
    }
    EXPECT_EQ(host::LiveRecordCount(), before);
}

TEST(LiveRecords, ThreadsRegisterAndCheckAtOnce) {
    constexpr int kThreads = 4, kRecords = 2000;
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &failures] {
            std::vector<std::unique_ptr<Plugin>> mine;
            for (int i = 0; i < kRecords; ++i) mine.push_back(std::make_unique<Plugin>());
            for (auto& p : mine) failures[t] += !host::IsLiveRecord(H(p.get()), host::HandleType::Plugin);
            for (auto& p : mine) p->header.Release();
            for (auto& p : mine) failures[t] += host::IsLiveRecord(H(p.get()), host::HandleType::Plugin);
        });
    for (auto& th : threads) th.join();
    for (int f : failures) EXPECT_EQ(f, 0);
}

// Addresses that no record of the process uses, inside a block that the test owns: the registry
// never reads a record, so they stand for records of any type.
class AddressBlock {
 public:
    explicit AddressBlock(std::size_t count) : block_(new std::uint64_t[2 * count]), count_(count) {}
    std::uintptr_t operator[](std::size_t i) const { return reinterpret_cast<std::uintptr_t>(&block_[2 * i]); }
    std::size_t size() const { return count_; }

 private:
    std::unique_ptr<std::uint64_t[]> block_;
    std::size_t count_;
};

// How many indexes from `from` up to `to` a step of `step` visits.
std::size_t Steps(std::size_t from, std::size_t to, std::size_t step) { return (to - from + step - 1) / step; }

// How many of block[from, to) are (live == want) as `type`.
std::size_t CountMatching(const AddressBlock& block, std::size_t from, std::size_t to, host::HandleType type, bool want,
                          std::size_t step = 1) {
    std::size_t n = 0;
    for (std::size_t i = from; i < to; i += step) n += host::IsLiveRecord(block[i], type) == want;
    return n;
}

TEST(LiveRecords, DeletedSlotsNeverHideOtherRecordsAndFreedAddressesRegisterAgain) {
    const std::size_t before = host::LiveRecordCount();
    constexpr std::size_t kCount = 20000;
    AddressBlock block(kCount);
    for (std::size_t i = 0; i < kCount; ++i) host::RegisterLiveRecord(block[i], host::HandleType::Plugin);
    EXPECT_EQ(host::LiveRecordCount(), before + kCount);
    for (std::size_t i = 1; i < kCount; i += 2) host::UnregisterLiveRecord(block[i], host::HandleType::Plugin);
    EXPECT_EQ(CountMatching(block, 0, kCount, host::HandleType::Plugin, true, 2), kCount / 2) << "kept records";
    EXPECT_EQ(CountMatching(block, 1, kCount, host::HandleType::Plugin, false, 2), kCount / 2) << "released records";
    EXPECT_GT(host::CurrentLiveRecordTableShape().deleted, 0u) << "some slots hold the deleted mark";

    for (std::size_t i = 1; i < kCount; i += 2) host::RegisterLiveRecord(block[i], host::HandleType::Plugin);
    EXPECT_EQ(CountMatching(block, 0, kCount, host::HandleType::Plugin, true), kCount) << "registered again";
    EXPECT_EQ(CountMatching(block, 0, kCount, host::HandleType::Entity, false), kCount) << "other types stay out";
    host::RegisterLiveRecord(block[0], host::HandleType::Plugin);  // twice: still one pair
    EXPECT_EQ(host::LiveRecordCount(), before + kCount);

    for (std::size_t i = 0; i < kCount; ++i) host::UnregisterLiveRecord(block[i], host::HandleType::Plugin);
    host::UnregisterLiveRecord(block[0], host::HandleType::Plugin);  // not registered: nothing happens
    EXPECT_EQ(CountMatching(block, 0, kCount, host::HandleType::Plugin, false), kCount);
    EXPECT_EQ(host::LiveRecordCount(), before);
}

// Records come and go while many stay: deleted marks gather until the table is rehashed in place,
// without growing, and the records that stay are found throughout. The staying records fill just
// under a quarter of the table, whatever its size (it never shrinks); the churn is long enough for
// a few rehashes (one comes about every 3.5 * capacity records).
TEST(LiveRecords, ChurnRehashesInPlaceAndKeepsTheRecordsThatStay) {
    constexpr std::size_t kWindow = 64;
    const host::LiveRecordTableShape start = host::CurrentLiveRecordTableShape();
    const std::size_t kFresh = 8 * start.capacity;
    const std::size_t staying = start.capacity / 4 - host::LiveRecordCount() - kWindow - 1;
    AddressBlock stay(staying), fresh(kFresh);
    for (std::size_t i = 0; i < staying; ++i) host::RegisterLiveRecord(stay[i], host::HandleType::Stream);
    for (std::size_t i = 0; i < kWindow; ++i) host::RegisterLiveRecord(fresh[i], host::HandleType::Stream);
    std::size_t lost = 0;
    for (std::size_t i = kWindow; i < kFresh; ++i) {
        host::RegisterLiveRecord(fresh[i], host::HandleType::Stream);
        host::UnregisterLiveRecord(fresh[i - kWindow], host::HandleType::Stream);
        if (i % (kFresh / 16) == 0) {
            lost += staying - CountMatching(stay, 0, staying, host::HandleType::Stream, true);
            lost += kWindow - CountMatching(fresh, i + 1 - kWindow, i + 1, host::HandleType::Stream, true);
        }
    }
    EXPECT_EQ(lost, 0u);
    const host::LiveRecordTableShape end = host::CurrentLiveRecordTableShape();
    EXPECT_GT(end.rehashes, start.rehashes);
    EXPECT_EQ(end.growths, start.growths) << "the live records still fit";
    EXPECT_EQ(CountMatching(fresh, 0, kFresh - kWindow, host::HandleType::Stream, false), kFresh - kWindow);
    for (std::size_t i = kFresh - kWindow; i < kFresh; ++i)
        host::UnregisterLiveRecord(fresh[i], host::HandleType::Stream);
    for (std::size_t i = 0; i < staying; ++i) host::UnregisterLiveRecord(stay[i], host::HandleType::Stream);
}

// Several threads register, unregister and register again records of their own while others
// check records that stay registered throughout and addresses that never are, and a pair of
// threads hands fresh records from one to the other. Once the readers check, the writers fill the
// table past half, so that it grows under the readers; then they churn fresh records with a
// quarter of the table live until the table has been rehashed in place and every reader has made
// full passes meanwhile (at least twice the capacity each, whatever the machine's speed). No check
// may ever answer wrongly: a record registered before a check (or handed over) is found, one
// unregistered before it or never registered is not. Sizes follow the table's capacity at the
// start. Waits end at a deadline, and the test then fails for what was not reached.
void StressManyThreadsAtOnce() {
    constexpr int kWriters = 4, kReaders = 2;
    constexpr std::size_t kStaying = 2000, kWindow = 64;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto late = [&] { return std::chrono::steady_clock::now() >= deadline; };
    const std::size_t before = host::LiveRecordCount();
    const host::LiveRecordTableShape start = host::CurrentLiveRecordTableShape();
    const std::size_t own = start.capacity / (2 * kWriters) + 2000;  // together past half the table

    AddressBlock staying(kStaying), never(kStaying);
    for (std::size_t i = 0; i < kStaying; ++i) {
        host::RegisterLiveRecord(staying[i], host::HandleType::Entity);
        if (i % 2) host::RegisterLiveRecord(staying[i], host::HandleType::Camera);
    }
    std::atomic<bool> stop{false}, handOverDone{false}, readersSeenAtStart{true}, churnEndedLate{false};
    std::atomic<std::size_t> wrong{0};
    std::atomic<std::size_t> passes[kReaders] = {};  // each reader's full passes so far
    std::size_t passesAtChurn[kReaders] = {};
    std::atomic<std::uint64_t> churnCapacity{0};
    std::atomic<std::uint32_t> rehashesBeforeChurn{0};
    std::barrier registered(kWriters);
    std::barrier grown(kWriters, [&]() noexcept {
        const host::LiveRecordTableShape shape = host::CurrentLiveRecordTableShape();
        churnCapacity = shape.capacity;
        rehashesBeforeChurn = shape.rehashes;
        for (int r = 0; r < kReaders; ++r) passesAtChurn[r] = passes[r].load();
    });
    // The churn goes on until the table was rehashed in place since it began and every reader has
    // made a whole pass since then (two ends of passes), or until the deadline.
    const auto churnReached = [&] {
        if (host::CurrentLiveRecordTableShape().rehashes <= rehashesBeforeChurn.load()) return false;
        for (int r = 0; r < kReaders; ++r)
            if (passes[r].load() < passesAtChurn[r] + 2) return false;
        return true;
    };
    std::vector<std::thread> writers, others;

    for (int r = 0; r < kReaders; ++r)
        others.emplace_back([&, r] {
            std::size_t bad = 0;
            do {
                bad += kStaying - CountMatching(staying, 0, kStaying, host::HandleType::Entity, true);
                bad += kStaying / 2 - CountMatching(staying, 1, kStaying, host::HandleType::Camera, true, 2);
                bad += kStaying / 2 - CountMatching(staying, 0, kStaying, host::HandleType::Camera, false, 2);
                bad += kStaying - CountMatching(never, 0, kStaying, host::HandleType::Entity, false);
                passes[r].fetch_add(1);
            } while (!stop);
            wrong += bad;
        });

    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            // The readers check from before the first registration on.
            for (int r = 0; r < kReaders; ++r)
                while (passes[r].load() == 0) {
                    if (late()) {
                        readersSeenAtStart = false;
                        break;
                    }
                    std::this_thread::yield();
                }
            AddressBlock mine(own);
            const auto type = static_cast<host::HandleType>(20 + w);
            std::size_t bad = 0;
            // Growth: register all, drop most, register some of the dropped again.
            for (std::size_t i = 0; i < own; ++i) {
                host::RegisterLiveRecord(mine[i], type);
                bad += !host::IsLiveRecord(mine[i], type);
            }
            registered.arrive_and_wait();  // every writer's records are live: past half the table
            for (std::size_t i = 0; i < own; ++i)
                if (i % 3) {
                    host::UnregisterLiveRecord(mine[i], type);
                    bad += host::IsLiveRecord(mine[i], type);
                }
            for (std::size_t i = 1; i < own; i += 6) {
                host::RegisterLiveRecord(mine[i], type);
                bad += !host::IsLiveRecord(mine[i], type);
            }
            bad += Steps(0, own, 3) - CountMatching(mine, 0, own, type, true, 3);
            bad += Steps(1, own, 6) - CountMatching(mine, 1, own, type, true, 6);
            bad += Steps(4, own, 6) - CountMatching(mine, 4, own, type, false, 6);
            for (std::size_t i = 0; i < own; ++i) host::UnregisterLiveRecord(mine[i], type);
            bad += own - CountMatching(mine, 0, own, type, false);
            grown.arrive_and_wait();

            // Churn: keep this writer's share of a quarter of the table live (minus what the others
            // hold), then register fresh records and unregister them a window later; unregistered
            // addresses come back once the block is gone through.
            const std::size_t capacity = churnCapacity;
            const std::size_t othersLive = before + kStaying + kStaying / 2 + 1 + kWriters * kWindow + 100;
            const std::size_t keep = (capacity / 4 - othersLive) / kWriters;
            AddressBlock kept(keep);
            for (std::size_t i = 0; i < keep; ++i) host::RegisterLiveRecord(kept[i], type);
            const std::size_t churn = 2 * capacity;  // at least; per writer: together about 8 times the capacity
            AddressBlock fresh(churn);
            std::size_t n = 0;
            for (;; ++n) {
                host::RegisterLiveRecord(fresh[n % churn], type);
                if (n >= kWindow) {
                    const std::uintptr_t old = fresh[(n - kWindow) % churn];
                    host::UnregisterLiveRecord(old, type);
                    bad += host::IsLiveRecord(old, type);
                }
                if (n % 4096 == 0) bad += !host::IsLiveRecord(kept[n % keep], type);
                if (n + 1 >= churn && n % 1024 == 0) {
                    if (churnReached()) break;
                    if (late()) {
                        churnEndedLate = true;
                        break;
                    }
                }
            }
            bad += keep - CountMatching(kept, 0, keep, type, true);
            for (std::size_t k = n + 1 - kWindow; k <= n; ++k) host::UnregisterLiveRecord(fresh[k % churn], type);
            for (std::size_t i = 0; i < keep; ++i) host::UnregisterLiveRecord(kept[i], type);
            wrong += bad;
        });

    // The hand-over: the producer registers a fresh record and publishes it; the consumer must find
    // it live, then tells the producer, which unregisters it; the consumer must then find it dead.
    std::atomic<std::uintptr_t> handed{0};
    std::atomic<int> step{0};  // 1 published live, 2 seen live, 3 unregistered, 0 seen dead
    others.emplace_back([&] {
        AddressBlock fresh(1000);
        for (std::size_t i = 0; !stop; i = (i + 1) % fresh.size()) {  // freed addresses come back
            host::RegisterLiveRecord(fresh[i], host::HandleType::Timer);
            handed.store(fresh[i], std::memory_order_relaxed);
            step.store(1, std::memory_order_release);
            while (step.load(std::memory_order_acquire) != 2) std::this_thread::yield();
            host::UnregisterLiveRecord(fresh[i], host::HandleType::Timer);
            step.store(3, std::memory_order_release);
            while (step.load(std::memory_order_acquire) != 0) std::this_thread::yield();
        }
        handOverDone = true;
    });
    others.emplace_back([&] {
        std::size_t bad = 0;
        while (!handOverDone) {
            if (step.load(std::memory_order_acquire) == 1) {
                bad += !host::IsLiveRecord(handed.load(std::memory_order_relaxed), host::HandleType::Timer);
                step.store(2, std::memory_order_release);
            } else if (step.load(std::memory_order_acquire) == 3) {
                bad += host::IsLiveRecord(handed.load(std::memory_order_relaxed), host::HandleType::Timer);
                step.store(0, std::memory_order_release);
            } else {
                std::this_thread::yield();
            }
        }
        wrong += bad;
    });

    for (auto& t : writers) t.join();
    stop = true;
    for (auto& t : others) t.join();

    EXPECT_EQ(wrong.load(), 0u);
    EXPECT_TRUE(readersSeenAtStart) << "the readers made no pass before the deadline";
    for (int r = 0; r < kReaders; ++r) EXPECT_GE(passes[r].load(), passesAtChurn[r] + 2) << "reader " << r;
    EXPECT_FALSE(churnEndedLate) << "the churn brought no rehash in place under the readers before the deadline";
    const host::LiveRecordTableShape end = host::CurrentLiveRecordTableShape();
    EXPECT_GT(churnCapacity.load(), start.capacity) << "the table grew under the readers";
    EXPECT_GT(end.rehashes, rehashesBeforeChurn.load()) << "the table was rehashed in place under the readers";
    EXPECT_EQ(end.capacity, churnCapacity.load()) << "the churn did not grow it";
    for (std::size_t i = 0; i < kStaying; ++i) {
        host::UnregisterLiveRecord(staying[i], host::HandleType::Entity);
        host::UnregisterLiveRecord(staying[i], host::HandleType::Camera);
    }
    EXPECT_EQ(host::LiveRecordCount(), before);
}

// Tests that must see the table grow run in a fresh process of this program, which the test starts
// with the variable below naming it: the table never shrinks, so in this process it holds whatever
// the runs and tests before left (a repeat, or a test that grew it), where a growth may never come
// and a stress sized by the capacity would cost more each time.
constexpr char kFreshProcessTest[] = "ORV_LIVE_RECORDS_FRESH_PROCESS";

// True in the fresh process started for `test`; elsewhere runs `test` in one, checks that it passed
// and gives false.
bool InFreshProcess(const std::string& test) {
    const char* named = std::getenv(kFreshProcessTest);
    if (named != nullptr && test == named) return true;
    test::ScratchFolder folder;
    ::setenv(kFreshProcessTest, test.c_str(), 1);
    const test::ProgramRun run = test::RunProgram(
        "/proc/self/exe", folder.path(),
        {"--gtest_filter=LiveRecords." + test, "--gtest_repeat=1", "--gtest_shuffle=0", "--gtest_brief=0"});
    ::unsetenv(kFreshProcessTest);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("[  PASSED  ] 1 test."), std::string::npos) << run.out << run.err;
    return false;
}

TEST(LiveRecords, StressManyThreadsRegisterUnregisterAndCheckAtOnce) {
    if (InFreshProcess("StressManyThreadsRegisterUnregisterAndCheckAtOnce")) StressManyThreadsAtOnce();
}

// A rehash in place moves keys: first every deleted mark becomes an empty slot, which cuts the runs
// of the keys behind it until they move. Checks running meanwhile must still find every record
// (they confirm a miss against the rehash and look again). Each round registers a group of records
// interleaved with temporary ones, unregisters the temporary ones (deleted marks in front of the
// group's keys), and rehashes while reader threads check the group.
TEST(LiveRecords, ChecksDuringARehashInPlaceStayExact) {
    constexpr int kReaders = 3, kRounds = 40;
    constexpr std::size_t kGroup = 4000;
    std::atomic<int> group{-1};  // the round whose records the readers check, or -1
    std::atomic<int> readersInRound[kReaders] = {};
    std::atomic<bool> stop{false};
    std::atomic<std::size_t> wrong{0}, checksDuringRounds{0};
    std::vector<std::unique_ptr<AddressBlock>> groups;
    for (int r = 0; r < kRounds; ++r) groups.push_back(std::make_unique<AddressBlock>(kGroup));

    std::vector<std::thread> readers;
    for (int t = 0; t < kReaders; ++t)
        readers.emplace_back([&, t] {
            std::size_t bad = 0, checks = 0;
            while (!stop) {
                const int r = group.load(std::memory_order_acquire);
                readersInRound[t].store(r, std::memory_order_release);
                if (r < 0) {
                    std::this_thread::yield();
                    continue;
                }
                bad += kGroup - CountMatching(*groups[r], 0, kGroup, host::HandleType::Shader, true);
                checks += kGroup;
            }
            readersInRound[t].store(-1, std::memory_order_release);
            wrong += bad;
            checksDuringRounds += checks;
        });

    const std::uint32_t rehashesBefore = host::CurrentLiveRecordTableShape().rehashes;
    for (int r = 0; r < kRounds; ++r) {
        AddressBlock temporary(kGroup);
        for (std::size_t i = 0; i < kGroup; ++i) {
            host::RegisterLiveRecord(temporary[i], host::HandleType::Shader);
            host::RegisterLiveRecord((*groups[r])[i], host::HandleType::Shader);
        }
        for (std::size_t i = 0; i < kGroup; ++i) host::UnregisterLiveRecord(temporary[i], host::HandleType::Shader);
        group.store(r, std::memory_order_release);
        for (int t = 0; t < kReaders; ++t)
            while (readersInRound[t].load(std::memory_order_acquire) != r) std::this_thread::yield();
        host::CompactLiveRecords();
        host::CompactLiveRecords();
        group.store(-1, std::memory_order_release);
        for (int t = 0; t < kReaders; ++t)
            while (readersInRound[t].load(std::memory_order_acquire) != -1) std::this_thread::yield();
        for (std::size_t i = 0; i < kGroup; ++i) host::UnregisterLiveRecord((*groups[r])[i], host::HandleType::Shader);
    }
    stop = true;
    for (auto& t : readers) t.join();
    EXPECT_EQ(wrong.load(), 0u);
    EXPECT_GT(checksDuringRounds.load(), 0u);
    EXPECT_GE(host::CurrentLiveRecordTableShape().rehashes, rehashesBefore + 2 * kRounds);
}

// The table grows while records are registered, and every record registered before a growth is
// found after it.
TEST(LiveRecords, GrowthKeepsEveryLiveRecord) {
    if (!InFreshProcess("GrowthKeepsEveryLiveRecord")) return;
    const std::size_t before = host::LiveRecordCount();
    const host::LiveRecordTableShape start = host::CurrentLiveRecordTableShape();
    constexpr std::size_t kCount = 300000;
    AddressBlock block(kCount);
    std::size_t lost = 0;
    for (std::size_t i = 0; i < kCount; ++i) {
        host::RegisterLiveRecord(block[i], host::HandleType::Entity);
        if (i % 3 == 0) host::RegisterLiveRecord(block[i], host::HandleType::Camera);
        // Now and then, everything registered so far is still there.
        if (i % 50000 == 49999) lost += i + 1 - CountMatching(block, 0, i + 1, host::HandleType::Entity, true);
    }
    EXPECT_EQ(lost, 0u);
    const host::LiveRecordTableShape grown = host::CurrentLiveRecordTableShape();
    EXPECT_GT(grown.growths, start.growths);
    EXPECT_GE(grown.capacity, 2 * host::LiveRecordCount()) << "at most half of the slots are used";
    EXPECT_EQ(host::LiveRecordCount(), before + kCount + (kCount + 2) / 3);
    EXPECT_EQ(CountMatching(block, 0, kCount, host::HandleType::Camera, true, 3), (kCount + 2) / 3);
    EXPECT_EQ(CountMatching(block, 1, kCount, host::HandleType::Camera, false, 3), (kCount + 1) / 3);
    for (std::size_t i = 0; i < kCount; ++i) {
        host::UnregisterLiveRecord(block[i], host::HandleType::Entity);
        host::UnregisterLiveRecord(block[i], host::HandleType::Camera);
    }
    EXPECT_EQ(host::LiveRecordCount(), before);
    EXPECT_EQ(CountMatching(block, 0, kCount, host::HandleType::Entity, false), kCount);
}

TEST(LiveRecords, ImpossibleHandlesAreNeverLive) {
    Plugin p;
    const std::uintptr_t h = H(&p);
    EXPECT_TRUE(host::IsLiveRecord(h, host::HandleType::Plugin));
    EXPECT_FALSE(host::IsLiveRecord(h | (std::uintptr_t{1} << 56), host::HandleType::Plugin)) << "high bits set";
    EXPECT_FALSE(host::IsLiveRecord(h | (std::uintptr_t{0xFF} << 56), host::HandleType::Plugin));
    EXPECT_FALSE(host::IsLiveRecord(h, static_cast<host::HandleType>(71)));
    EXPECT_FALSE(host::IsLiveRecord(h, static_cast<host::HandleType>(-1)));
    EXPECT_FALSE(host::IsLiveRecord(~std::uintptr_t{0}, host::HandleType::Plugin)) << "all ones";
    const std::size_t before = host::LiveRecordCount();
    host::RegisterLiveRecord(0, host::HandleType::Plugin);
    host::RegisterLiveRecord(h, host::HandleType::None);
    EXPECT_EQ(host::LiveRecordCount(), before) << "null records and released tags are not registered";
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

TEST(HandleType, NamesAreTheReportTexts) {
    struct Case {
        host::HandleType type;
        const char* name;
    };
    for (const Case& c :
         {Case{host::HandleType::AnimTrack, "animtrack"}, Case{host::HandleType::Entity, "entity"},
          Case{host::HandleType::Font3D, "3d font"}, Case{host::HandleType::World3D, "3d world"},
          Case{host::HandleType::XmlElement, "xml element"}, Case{host::HandleType::TzStrObj, "tzstrobj"},
          Case{host::HandleType::FindReplaceCtrl, "findreplacectrl"}, Case{host::HandleType::Window, "window"},
          Case{host::HandleType::Ray, "ray"}})
        EXPECT_STREQ(HandleTypeName(c.type), c.name);
    EXPECT_EQ(static_cast<int>(HandleType::Ray), kHandleTypeCount);
    EXPECT_EQ(HandleTypeName(HandleType::None), nullptr);
    EXPECT_EQ(HandleTypeName(static_cast<HandleType>(71)), nullptr);
}

}  // namespace
}  // namespace orv
