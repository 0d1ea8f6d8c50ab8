// The bank commands called as compiled code calls them: through a bound command table, so that the
// generated validating entries check the bank handles before the commands run.

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "gen/client_commands.h"
#include "host/binding/command_binder.h"
#include "host/binding/live_records.h"
#include "host/binding/object_header.h"
#include "services/banks/bank.h"
#include "tests/support/engine/bound_table.h"

namespace orv {

using namespace orv::host;
using namespace orv::services;
namespace {

using test::BoundTable;

// Tests memory banks through the same bound command table that compiled programs use, so handles
// are checked before a command sees them. Most tests fill a bank, run one command over a table of
// offsets and compare the contents with a plain vector holding the expected bytes. The offsets
// cluster around the places where a bank is split into chunks and around its two ends, where
// accesses are cut off. The last two tests compare the binding modes: quiet probes turn a bad
// handle into a call that does nothing, while validating entries end the program with a message.
Bank* B(std::uintptr_t handle) { return reinterpret_cast<Bank*>(handle); }

class BankCommands : public ::testing::Test {
 protected:
    // Records may exist before the test begins, so teardown compares with this count and not with
    // zero.
    void SetUp() override { baselineRecords_ = LiveRecordCount(); }
    void TearDown() override {
        // Must come before the count, because tests leave their banks alive and rely on this to
        // release them.
        ShutdownBanks();
        EXPECT_EQ(LiveRecordCount(), baselineRecords_);
    }

    // A bank of `size` bytes whose byte i holds i + 1 (mod 256).
    std::uintptr_t Counting(std::int32_t size) {
        std::uintptr_t bank = cmd.MakeBank(size);
        // PokeByte keeps the low 8 bits, so the value wraps by itself: byte 255 gets 256, stored
        // as 0.
        for (std::int32_t i = 0; i < size; ++i) cmd.PokeByte(bank, i + 1, i);
        return bank;
    }
    // Reads the whole bank in one copy, whatever its chunks, so results can be compared with a
    // plain vector.
    std::vector<std::uint8_t> Bytes(std::uintptr_t bank) {
        std::vector<std::uint8_t> out(static_cast<std::size_t>(cmd.GetBankSize(bank)));
        cmd.CopyBankToPtr(bank, out.data(), 0, static_cast<std::int32_t>(out.size()));
        return out;
    }
    std::string PeekText(std::uintptr_t bank, std::int32_t offset) {
        char* text = nullptr;
        cmd.PeekString(&text, bank, offset);
        // Null remains only if the command never wrote the cell. The marker keeps that case apart
        // from a real empty string.
        if (text == nullptr) return "<null>";
        std::string result = text;
        // The string is allocated by PeekString and belongs to the caller, so it is copied and
        // then freed through the table.
        cmd.Free(text);
        return result;
    }

    // Has to be declared before `cmd`, which is initialised from it; members are initialised in
    // order of declaration.
    BoundTable bound{kBindQuietProbes};
    client::CommandCells cmd = bound.Cells();

 private:
    std::size_t baselineRecords_ = 0;
};

TEST_F(BankCommands, MakeGetSetAndKill) {
    struct Case {
        std::int32_t made, set;
        std::int32_t size;
    };
    // Negative sizes count as 0 both when making and when setting, and still leave a valid handle:
    // -5 makes an empty bank that can grow to 3, and -1 empties one of 2,000,000 bytes.
    for (const Case& c : {Case{0, 0, 0}, Case{-5, 3, 3}, Case{1, 2000000, 2000000}, Case{2000000, -1, 0}}) {
        std::uintptr_t bank = cmd.MakeBank(c.made);
        ASSERT_NE(bank, 0u);
        EXPECT_EQ(cmd.GetBankSize(bank), c.made < 0 ? 0 : c.made);
        cmd.SetBankSize(bank, c.set);
        EXPECT_EQ(cmd.GetBankSize(bank), c.size);
        cmd.KillBank(bank);
        EXPECT_FALSE(IsLiveRecord(bank, HandleType::Memory));
    }
}

TEST_F(BankCommands, ValuesAreLittleEndianAndStraddleChunkBoundaries) {
    // Grown from 1 byte, the bank's chunks end at 1,024, 525,312, 1,049,600 and 1,573,888.
    std::uintptr_t bank = cmd.MakeBank(1);
    // Growing adds chunks to the one already there. A bank made at its full size would be split at
    // other places, and the boundaries below would miss.
    cmd.SetBankSize(bank, 2000000);
    ASSERT_EQ(B(bank)->chunkCount, 5u);
    for (std::int32_t boundary : {1024, 525312, 1049600, 1573888}) {
        // Three starting points put a 4-byte value across the boundary as 3 and 1, 2 and 2, and 1
        // and 3 bytes.
        for (std::int32_t offset = boundary - 3; offset < boundary; ++offset) {
            SCOPED_TRACE(offset);
            // Mixing in the offset gives each round a different value, so bytes left by the round
            // before cannot pass for new ones. At 1021 it is 0x80A1B13E, stored as 3E B1 A1 80,
            // with the last byte in the next chunk.
            const std::int32_t value = static_cast<std::int32_t>(0x80A1B2C3u ^ static_cast<std::uint32_t>(offset));
            cmd.PokeInt(bank, value, offset);
            EXPECT_EQ(cmd.PeekInt(bank, offset), value);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(cmd.PeekByte(bank, offset + i),
                          static_cast<std::int32_t>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF));

            cmd.PokeShort(bank, 0x1234FF80, offset);  // only the low 16 bits: 80 FF
            EXPECT_EQ(cmd.PeekShort(bank, offset), -128);
            // The third byte still comes from the PokeInt above, which shows that PokeShort wrote
            // two bytes and no more.
            EXPECT_EQ(cmd.PeekByte(bank, offset + 2),
                      static_cast<std::int32_t>((static_cast<std::uint32_t>(value) >> 16) & 0xFF));

            const float quietNan = std::bit_cast<float>(0x7FC12345u);
            cmd.PokeFloat(bank, quietNan, offset);
            // Compared as bits, because a NaN is not equal to itself and a changed payload would
            // go unnoticed.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(cmd.PeekFloat(bank, offset)), 0x7FC12345u)
                << "float bytes move unchanged";
            cmd.PokeFloat(bank, -2.5f, offset);
            EXPECT_EQ(cmd.PeekFloat(bank, offset), -2.5f);
        }
    }
    cmd.PokeByte(bank, 0xFF, 10);
    cmd.PokeByte(bank, 0x80, 11);
    // The bytes FF 80 read as 0x80FF, which is 33023, and less 65536 gives -32513.
    EXPECT_EQ(cmd.PeekShort(bank, 10), -32513) << "0x80FF sign-extended";
    cmd.PokeByte(bank, 0x1FE, 12);
    // Bytes read back unsigned, unlike shorts: 0x1FE is cut to 0xFE and comes back as 254.
    EXPECT_EQ(cmd.PeekByte(bank, 12), 0xFE);
}

TEST_F(BankCommands, BytesOutsideTheBankReadAsZeroAndAreNeverWritten) {
    std::uintptr_t bank = Counting(16);  // bytes 01 .. 10
    struct Peek {
        std::int32_t offset;
        std::int32_t byte, shortValue, intValue;
    };
    // Bytes outside count as zero one by one, so a value half inside is still partly read. At 14
    // the int sees 0F 10 00 00, which is 0x100F. At -1 it sees 00 01 02 03, which is 0x03020100.
    // At INT_MAX, adding the value's length to the offset would overflow an int, so the range
    // check must not depend on that sum.
    for (const Peek& p : {Peek{14, 0x0F, 0x100F, 0x0000100F}, Peek{15, 0x10, 0x0010, 0x00000010}, Peek{16, 0, 0, 0},
                          Peek{-1, 0, 0x0100, 0x03020100}, Peek{-3, 0, 0, 0x01000000}, Peek{-4, 0, 0, 0},
                          Peek{INT_MAX, 0, 0, 0}, Peek{INT_MIN, 0, 0, 0}}) {
        SCOPED_TRACE(p.offset);
        EXPECT_EQ(cmd.PeekByte(bank, p.offset), p.byte);
        EXPECT_EQ(cmd.PeekShort(bank, p.offset), p.shortValue);
        EXPECT_EQ(cmd.PeekInt(bank, p.offset), p.intValue);
    }
    EXPECT_EQ(cmd.PeekFloat(bank, 16), 0.0f);

    struct Poke {
        std::int32_t offset;
        std::vector<std::uint8_t> bytes;  // the bank afterwards
    };
    std::vector<std::uint8_t> counting = Bytes(bank);
    // Builds the expected contents from the untouched pattern plus the listed changes.
    auto with = [&](std::initializer_list<std::pair<int, std::uint8_t>> changes) {
        std::vector<std::uint8_t> b = counting;
        for (auto [at, value] : changes) b[at] = value;
        return b;
    };
    // 0xAABBCCDD is stored as DD CC BB AA. At 14 only DD and CC fit, and at -2 only BB and AA fall
    // inside, at offsets 0 and 1.
    for (const Poke& p : {Poke{14, with({{14, 0xDD}, {15, 0xCC}})}, Poke{-2, with({{0, 0xBB}, {1, 0xAA}})},
                          Poke{16, counting}, Poke{-4, counting}, Poke{INT_MAX, counting}, Poke{INT_MIN, counting}}) {
        SCOPED_TRACE(p.offset);
        cmd.PokeInt(bank, static_cast<std::int32_t>(0xAABBCCDDu), p.offset);
        EXPECT_EQ(Bytes(bank), p.bytes);
        // Restores the pattern, so each row starts from the same 16 bytes.
        cmd.CopyPtrToBank(bank, counting.data(), 0, 16);
    }
    cmd.PokeByte(bank, 0x77, -1);
    // The z and the closing zero byte fall past the end and are dropped.
    cmd.PokeString(bank, "xyz", 14);
    EXPECT_EQ(Bytes(bank), with({{14, 'x'}, {15, 'y'}}));

    // The bytes past the size that the pokes skipped are still zero when the bank grows over them.
    cmd.SetBankSize(bank, 20);
    // Bytes 16 to 19 were targets of the cut-off pokes above. A write into spare chunk space would
    // show up here as leftover data.
    EXPECT_EQ(cmd.PeekInt(bank, 16), 0);
}

TEST_F(BankCommands, PeekStringReadsUpToTheZeroByteOrTheEndOfTheBank) {
    std::uintptr_t bank = cmd.MakeBank(1);
    cmd.SetBankSize(bank, 1040);  // chunks of 1,024 and 1,024 bytes
    // Ten letters from 1018 to 1027 cross the boundary at 1024, and the zero byte follows at 1028.
    cmd.PokeString(bank, "straddling", 1018);
    // Takes up 1036 to 1039, the last four bytes, so a reader has to stop at the bank's size and
    // not search on for a zero.
    cmd.PokeString(bank, "tail", 1036);  // no room for its zero byte
    struct Case {
        std::int32_t offset;
        const char* text;
    };
    // Offsets outside the bank give an empty string and not null, which PeekText would show as its
    // marker.
    for (const Case& c : {Case{1018, "straddling"}, Case{1023, "dling"}, Case{1028, ""}, Case{1030, ""},
                          Case{1036, "tail"}, Case{1038, "il"}, Case{1040, ""}, Case{-1, ""}, Case{INT_MAX, ""}}) {
        EXPECT_EQ(PeekText(bank, c.offset), c.text) << c.offset;
    }
    cmd.PokeString(bank, nullptr, 1018);
    EXPECT_EQ(PeekText(bank, 1018), "") << "a null text pokes the empty text";
    // Only the zero byte was written, at 1018, so the old letters after it are still there.
    EXPECT_EQ(PeekText(bank, 1019), "traddling");
}

TEST_F(BankCommands, CopyBankClampsToBothBanksAndCrossesChunksOnBothSides) {
    // Source chunks end at 1,024, 525,312 and 600,000; destination chunks at 524,288 and 600,000.
    std::uintptr_t source = cmd.MakeBank(1);
    cmd.SetBankSize(source, 600000);
    // Made at full size and not grown, so its chunks end elsewhere than the source's and one copy
    // has to be split at both sets of boundaries.
    std::uintptr_t destination = cmd.MakeBank(600000);
    std::vector<std::uint8_t> pattern(600000);
    // A period of 251 does not divide the chunk sizes, so a copy that slips by a whole chunk gives
    // different bytes.
    for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(i % 251);
    cmd.CopyPtrToBank(source, pattern.data(), 0, 600000);

    struct Case {
        std::int32_t from, to, count;
        std::int32_t copiedFrom, copiedTo, copied;
    };
    // A negative source offset becomes 0 without shortening the copy or moving its target: -5 with
    // 100 bytes still copies 100. The ends do shorten it: from 599,990 only 10 bytes are left, and
    // at 599,995 there is room for 5. The first two rows cross a boundary in each bank.
    for (const Case& c :
         {Case{1000, 524000, 2000, 1000, 524000, 2000}, Case{525000, 524000, 1000, 525000, 524000, 1000},
          Case{-5, 524280, 100, 0, 524280, 100}, Case{599990, 10, 100, 599990, 10, 10},
          Case{10, 599995, 100, 10, 599995, 5}, Case{10, 20, 0, 0, 0, 0}, Case{10, 20, -1, 0, 0, 0},
          Case{600000, 0, 10, 0, 0, 0}, Case{0, 600000, 10, 0, 0, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to << " x " << c.count);
        std::vector<std::uint8_t> zeros(600000, 0);
        // Clears what the previous row copied, so stray writes outside the expected range are
        // visible.
        cmd.CopyPtrToBank(destination, zeros.data(), 0, 600000);
        cmd.CopyBank(source, c.from, destination, c.to, c.count);
        std::vector<std::uint8_t> expected(600000, 0);
        std::copy_n(pattern.begin() + c.copiedFrom, c.copied, expected.begin() + c.copiedTo);
        EXPECT_TRUE(Bytes(destination) == expected);
    }
    cmd.CopyBank(source, 0, 0, 0, 100);  // a null destination is allowed and does nothing
    EXPECT_TRUE(Bytes(source) == pattern);
}

TEST_F(BankCommands, CopyBankWithinOneBankMovesTheBytesWhicheverWayTheRangesOverlap) {
    std::uintptr_t bank = cmd.MakeBank(1);
    cmd.SetBankSize(bank, 2000);
    // Two growth steps give three chunks, so an overlapping move has to cross boundaries while its
    // ranges cover each other.
    cmd.SetBankSize(bank, 3000);  // chunks end at 1,024, 2,048 and 3,072
    std::vector<std::uint8_t> pattern(3000);
    for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<std::uint8_t>(i % 253);
    struct Case {
        std::int32_t from, to, count;
    };
    // Moving 1000 to 1010 in ascending order would read bytes already overwritten, and moving 1010
    // to 1000 in descending order would do the same, so the direction must follow the offsets. The
    // rows with 2999 bytes end exactly at the bank's last byte, and the last row has separate
    // ranges that each cross a boundary.
    for (const Case& c : {Case{1000, 1010, 1500}, Case{1010, 1000, 1500}, Case{0, 1, 2999}, Case{1, 0, 2999},
                          Case{500, 500, 2000}, Case{2040, 1020, 30}}) {
        SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to << " x " << c.count);
        cmd.CopyPtrToBank(bank, pattern.data(), 0, 3000);
        cmd.CopyBank(bank, c.from, bank, c.to, c.count);
        std::vector<std::uint8_t> expected = pattern;
        // memmove is defined for overlapping ranges, so it serves as the reference result.
        std::memmove(expected.data() + c.to, expected.data() + c.from, static_cast<std::size_t>(c.count));
        EXPECT_TRUE(Bytes(bank) == expected);
    }
}

TEST_F(BankCommands, CopiesToAndFromMemoryAreClampedAndNeverGrowTheBank) {
    std::uintptr_t bank = Counting(10);
    std::vector<std::uint8_t> memory(8, 0xEE);
    cmd.CopyBankToPtr(bank, memory.data(), 6, 8);
    // Only four bytes exist from offset 6 on. The rest of the target keeps its 0xEE, so the
    // missing bytes are not filled with zeros.
    EXPECT_EQ(memory, (std::vector<std::uint8_t>{7, 8, 9, 10, 0xEE, 0xEE, 0xEE, 0xEE}));
    // The offset -3 is taken as 0 and the count stays at 2, so the bank's first two bytes arrive.
    cmd.CopyBankToPtr(bank, memory.data(), -3, 2);
    EXPECT_EQ(memory[0], 1);
    EXPECT_EQ(memory[1], 2);

    const std::uint8_t ones[8] = {0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8};
    // Three of the eight bytes fit, at 7, 8 and 9. The next call starts at the end of the bank and
    // writes nothing.
    cmd.CopyPtrToBank(bank, const_cast<std::uint8_t*>(ones), 7, 8);
    cmd.CopyPtrToBank(bank, const_cast<std::uint8_t*>(ones), 10, 8);
    // A null pointer makes the copy do nothing in either direction.
    cmd.CopyPtrToBank(bank, nullptr, 0, 8);
    cmd.CopyBankToPtr(bank, nullptr, 0, 8);
    EXPECT_EQ(Bytes(bank), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 0xF1, 0xF2, 0xF3}));
    EXPECT_EQ(cmd.GetBankSize(bank), 10);
}

TEST_F(BankCommands, QuietProbesRefuseWhatIsNoLiveBank) {
    std::uintptr_t bank = Counting(8);
    std::uintptr_t killed = cmd.MakeBank(8);  // made while `bank` lives, so never at its address
    cmd.KillBank(killed);
    // A header of another handle type, so the check has to compare the type as well as the
    // address.
    ObjectHeader notABank{HandleType::File, &notABank};
    const std::uintptr_t other = reinterpret_cast<std::uintptr_t>(&notABank);

    // Covers a handle already killed, a record of the wrong type, null, and a number that belongs
    // to no record.
    for (std::uintptr_t h : {killed, other, std::uintptr_t{0}, std::uintptr_t{0x7ffd12340000}}) {
        EXPECT_EQ(cmd.GetBankSize(h), 0);
        EXPECT_EQ(cmd.PeekInt(h, 0), 0);
        EXPECT_EQ(cmd.PeekFloat(h, 0), 0.0f);
        // Any recognisable non-null value would do. It is only compared afterwards and never read
        // through.
        char* text = reinterpret_cast<char*>(&notABank);
        cmd.PeekString(&text, h, 0);
        EXPECT_EQ(text, reinterpret_cast<char*>(&notABank)) << "the text cell stays unwritten";
        cmd.PokeInt(h, 1, 0);
        cmd.SetBankSize(h, 100);
        cmd.KillBank(h);
        cmd.CopyBank(h, 0, bank, 0, 8);
    }
    // The destination is checked too: a bad handle there is refused just as one in the source
    // position is.
    cmd.CopyBank(bank, 0, other, 0, 8);
    EXPECT_EQ(Bytes(bank), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(BankCommands, StrictChecksEndTheProgramNamingTheMemoryHandleAndTheCommand) {
    // Runs each exit check in a freshly started copy of the test program, which repeats this test
    // up to that statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The part of the message common to the three cases. Each appends its command's name and the
    // closing quote, so a longer name with the same beginning would not match.
    const char* box = "caption=\"Debug Error\" icon=error buttons=OK text=\"Error: Invalid memory handle in function ";
    EXPECT_EXIT(
        {
            BoundTable strict(kBindValidating);
            std::uintptr_t bank = strict.Cells().MakeBank(4);
            strict.Cells().KillBank(bank);
            strict.Cells().PeekInt(bank, 0);
        },
        ::testing::ExitedWithCode(0), std::string(box) + "PeekInt\"");
    EXPECT_EXIT(
        {
            BoundTable strict(kBindValidating);
            std::uintptr_t bank = strict.Cells().MakeBank(4);
            strict.Cells().CopyBank(bank, 0, 0, 0, 4);  // null destination: allowed
            ObjectHeader notABank(HandleType::File, &notABank);
            strict.Cells().CopyBank(bank, 0, reinterpret_cast<std::uintptr_t>(&notABank), 0, 4);
        },
        ::testing::ExitedWithCode(0), std::string(box) + "CopyBank\"");
    // Null is refused here, although CopyBank accepts it as a destination: whether null may pass
    // depends on the command's parameter.
    EXPECT_EXIT(BoundTable(kBindValidating).Cells().KillBank(0), ::testing::ExitedWithCode(0),
                std::string(box) + "KillBank\"");
}

}  // namespace
}  // namespace orv
