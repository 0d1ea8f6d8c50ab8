// DFS record files and KFS keyed indexes of any bytes, opened and worked on through the DFS and KFS
// commands, with the data-file library's functions in the commands' function table (the library's
// own code, built into this target, where the runtime loads the same code from its image).
//
// Input: a flags byte (bit 0: a KFS index, else a DFS file), an operation count, the operations
// (an operation byte, an argument byte, and for DFSPut, KFSAdd and KFSFind a text ended by a zero
// byte), then the file's bytes.
//
// Checks: the file opens exactly when it has the file format (read here on its own); then every
// command's result follows a model of the records or entries, and after the handle is closed the
// file holds exactly the model's records or entries and opens again.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "services/datafiles/data_files.h"
#include "services/datafiles/library/datafile_library.h"

namespace orv::fuzz {

using namespace orv::host;
using namespace orv::services;
namespace {

// ---- the file formats, read and written here on their own ----

struct Bytes {
    // Held by reference, so the string must outlive the reader; both parsers pass their own
    // parameter.
    const std::string& bytes;
    std::size_t at = 0;
    // Once false it stays false, and later reads give zero or an empty text without moving on, so
    // a parser can read several values and test this once.
    bool ok = true;

    std::uint32_t Word() {
        // The subtraction cannot wrap: at starts at 4 behind a matched four-byte tag and moves
        // only over bytes known to be there.
        if (bytes.size() - at < 4) ok = false;
        if (!ok) return 0;
        std::uint32_t value = 0;
        // Lowest byte first, so 2C 01 00 00 reads as 300. The cast to an unsigned byte keeps
        // values from 0x80 up from being sign-extended over the higher bytes.
        for (int i = 0; i < 4; ++i) value |= std::uint32_t{static_cast<std::uint8_t>(bytes[at + i])} << (8 * i);
        at += 4;
        return value;
    }
    std::string Text() {
        const std::uint32_t length = Word();
        // The length comes from the file and may be as large as 0xFFFFFFFF. Comparing it with what
        // is left avoids a sum that could overflow, and nothing is copied before the test.
        if (bytes.size() - at < length) ok = false;
        if (!ok) return {};
        std::string text = bytes.substr(at, length);
        at += length;
        return text;
    }
};

void PutWord(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}
void PutText(std::string& out, const std::string& text) {
    PutWord(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

using Record = std::vector<std::string>;

std::optional<std::vector<Record>> ParseDfs(const std::string& bytes) {
    // For a file shorter than four bytes substr gives a shorter string, which fails the
    // comparison, so starting at position 4 below is within the string.
    if (bytes.substr(0, 4) != "ODF1") return std::nullopt;
    Bytes in{bytes, 4};
    std::vector<Record> records;
    const std::uint32_t count = in.Word();
    // The count is whatever the file claims, up to 4294967295; testing in.ok ends the loop at the
    // first read past the end. A half-read record may still be pushed, but the test after the loop
    // discards the whole result.
    for (std::uint32_t r = 0; in.ok && r < count; ++r) {
        Record record;
        const std::uint32_t fields = in.Word();
        for (std::uint32_t f = 0; in.ok && f < fields; ++f) record.push_back(in.Text());
        records.push_back(std::move(record));
    }
    // Bytes left over refuse the file as well: the tag and a zero count, 8 bytes in all, is an
    // empty file, while the same with a ninth byte is not a DFS file.
    if (!in.ok || in.at != bytes.size()) return std::nullopt;
    return records;
}

std::string WriteDfs(const std::vector<Record>& records) {
    std::string out = "ODF1";
    PutWord(out, static_cast<std::uint32_t>(records.size()));
    for (const Record& record : records) {
        PutWord(out, static_cast<std::uint32_t>(record.size()));
        for (const std::string& field : record) PutText(out, field);
    }
    return out;
}

struct Entry {
    std::string key;
    std::int32_t record;
};

// The model of a KFS index. Its entries stay sorted by Compare, which the binary search in RunKfs
// depends on.
struct Index {
    std::uint32_t keyLength = 0;
    bool duplicates = false;
    bool folded = false;
    std::vector<Entry> entries;

    // Orders keys by unsigned byte value, with only the letters A to Z folded when the index asks
    // for it. If one key is the start of the other, the shorter comes first: folded, "AB" against
    // "abc" agrees for two bytes and then gives -1.
    int Compare(const std::string& a, const std::string& b) const {
        const std::size_t n = std::min(a.size(), b.size());
        for (std::size_t i = 0; i < n; ++i) {
            int x = static_cast<std::uint8_t>(a[i]);
            int y = static_cast<std::uint8_t>(b[i]);
            if (folded && x >= 'A' && x <= 'Z') x += 'a' - 'A';
            if (folded && y >= 'A' && y <= 'Z') y += 'a' - 'A';
            if (x != y) return x < y ? -1 : 1;
        }
        return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
    }
    // A key length of 0 means no limit. Added and sought keys both go through here, so with a
    // length of 4 "orange" is stored as "oran" and is still found by its full text.
    std::string Cut(std::string key) const {
        if (keyLength > 0 && key.size() > keyLength) key.resize(keyLength);
        return key;
    }
};

std::optional<Index> ParseKfs(const std::string& bytes) {
    if (bytes.substr(0, 4) != "OKF1") return std::nullopt;
    Bytes in{bytes, 4};
    Index index;
    index.keyLength = in.Word();
    const std::uint32_t flags = in.Word();
    index.duplicates = (flags & 1) != 0;
    index.folded = (flags & 2) != 0;
    const std::uint32_t count = in.Word();
    for (std::uint32_t e = 0; in.ok && e < count; ++e) {
        std::string key = in.Text();
        const auto record = static_cast<std::int32_t>(in.Word());
        // A word with its top bit set turns negative here and refuses the file. A stored key over
        // the limit is refused too, not cut.
        if (record < 0 || (index.keyLength > 0 && key.size() > index.keyLength)) return std::nullopt;
        if (!index.entries.empty()) {
            // Comparing neighbours is enough to prove the whole list sorted. Equality is judged
            // with the index's own folding, so "Abc" followed by "abc" is refused in a folded
            // index without duplicates.
            const int order = index.Compare(index.entries.back().key, key);
            if (order > 0 || (order == 0 && !index.duplicates)) return std::nullopt;
        }
        index.entries.push_back({std::move(key), record});
    }
    if (!in.ok || in.at != bytes.size() || index.keyLength > static_cast<std::uint32_t>(datafile::kMaxKeyLength))
        return std::nullopt;
    return index;
}

std::string WriteKfs(const Index& index) {
    std::string out = "OKF1";
    PutWord(out, index.keyLength);
    // Other flag bits are ignored by ParseKfs and written back as zero: flags of 5 are read as
    // duplicates and written as 1. An unchanged file can therefore differ from this output, which
    // is why RunKfs also accepts the original bytes.
    PutWord(out, (index.duplicates ? 1u : 0u) | (index.folded ? 2u : 0u));
    PutWord(out, static_cast<std::uint32_t>(index.entries.size()));
    for (const Entry& entry : index.entries) {
        PutText(out, entry.key);
        PutWord(out, static_cast<std::uint32_t>(entry.record));
    }
    return out;
}

// ---- the commands against the models ----

// A text as the program passes it: it ends at its first zero byte.
std::string AsText(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

void RunDfs(InputReader& in, std::size_t operations, const std::string& path, const std::string& bytes) {
    const client::CommandCells& cmd = Commands();
    std::optional<std::vector<Record>> parsed = ParseDfs(bytes);
    const std::uintptr_t dfs = cmd.DFSOpen(path.c_str());
    ORV_FUZZ_CHECK((dfs != 0) == parsed.has_value(), "DFSOpen disagrees with the file format");
    if (dfs == 0) return;
    std::vector<Record> records = std::move(*parsed);
    // The model of the handle's working record. Load, field and put change it, add and save copy
    // it into the records, and it keeps its fields after either copy.
    Record working;
    auto inRecords = [&](std::int32_t r) { return r >= 1 && static_cast<std::size_t>(r) <= records.size(); };

    // These reads must use up the same bytes as the scan in LLVMFuzzerTestOneInput; an operation
    // that takes a text has to be known in both places.
    for (std::size_t i = 0; i < operations && !in.Empty(); ++i) {
        const std::uint8_t op = in.Byte();
        // Read as signed, so a byte of 200 becomes -56 and the commands also meet zero, negative
        // and far too large numbers.
        const std::int32_t n = static_cast<std::int8_t>(in.Byte());
        switch (op % 7) {
            case 0:
                cmd.DFSLoad(dfs, n);
                if (inRecords(n)) working = records[static_cast<std::size_t>(n - 1)];
                break;
            case 1:
                // The push comes first because the number expected from DFSAdd is that of the new
                // record, counted from 1, which equals the new size.
                records.push_back(working);
                ORV_FUZZ_CHECK(cmd.DFSAdd(dfs) == static_cast<std::int32_t>(records.size()), "DFSAdd");
                break;
            case 2:
                cmd.DFSDelete(dfs, n);
                // Later records move down by one: after deleting 2 of 3, the old record 3 answers
                // to number 2. The working record is untouched.
                if (inRecords(n)) records.erase(records.begin() + (n - 1));
                break;
            case 3:
                cmd.DFSField(dfs, n);
                // Zero empties the record, growing adds empty fields, and a negative count changes
                // nothing.
                if (n >= 0) working.resize(static_cast<std::size_t>(n));
                break;
            case 4: {
                // A field loaded from the file may contain a zero byte. Only the expected text is
                // cut there; the model keeps the whole field, since the file must still hold it
                // after a save. A number outside the record should give an empty text.
                const std::string expected = n >= 1 && static_cast<std::size_t>(n) <= working.size()
                                                 ? AsText(working[static_cast<std::size_t>(n - 1)])
                                                 : std::string();
                bool none = false;
                ORV_FUZZ_CHECK(TextOf([&](char** out) { cmd.DFSGet(out, dfs, n); }, &none) == expected && !none,
                               "DFSGet");
                break;
            }
            case 5: {
                const std::string text(in.Text());
                cmd.DFSPut(dfs, n, text.c_str());
                if (n >= 1) {
                    // Putting past the end fills the gap with empty fields: with one field, a put
                    // to 4 leaves 2 and 3 empty. The text is read before the number is tested, so
                    // an ignored put still uses up its bytes.
                    if (working.size() < static_cast<std::size_t>(n)) working.resize(static_cast<std::size_t>(n));
                    working[static_cast<std::size_t>(n - 1)] = text;
                }
                break;
            }
            case 6:
                cmd.DFSSave(dfs, n);
                if (inRecords(n)) records[static_cast<std::size_t>(n - 1)] = working;
                break;
        }
    }
    cmd.DFSClose(dfs);
    // A file that was not changed keeps its own bytes; a changed one is written whole.
    const std::string after = ReadWholeFile(path);
    ORV_FUZZ_CHECK(after == bytes || after == WriteDfs(records), "the DFS file does not hold the records");
    // The check above would accept the original bytes even if a change had been lost; comparing
    // the parsed records catches that.
    ORV_FUZZ_CHECK(ParseDfs(after) && *ParseDfs(after) == records, "the DFS file does not read back as the records");
    const std::uintptr_t again = cmd.DFSOpen(path.c_str());
    ORV_FUZZ_CHECK(again != 0, "a DFS file written by the library does not open");
    cmd.DFSClose(again);
}

void RunKfs(InputReader& in, std::size_t operations, const std::string& path, const std::string& bytes) {
    const client::CommandCells& cmd = Commands();
    std::optional<Index> parsed = ParseKfs(bytes);
    const std::uintptr_t kfs = cmd.KFSOpen(path.c_str());
    ORV_FUZZ_CHECK((kfs != 0) == parsed.has_value(), "KFSOpen disagrees with the file format");
    if (kfs == 0) return;
    Index index = std::move(*parsed);
    std::vector<Entry>& entries = index.entries;
    // Position of the current entry, counted from 0, with -1 for none.
    std::int32_t cursor = -1;
    // The commands give -1 for every failure: not found, past the end.
    auto at = [&](std::int32_t position) {
        // Besides giving the expected record, this moves the cursor, so it must run once per
        // command. Running off either end clears the cursor.
        if (position < 0 || static_cast<std::size_t>(position) >= entries.size()) {
            cursor = -1;
            return -1;
        }
        cursor = position;
        return entries[static_cast<std::size_t>(position)].record;
    };

    for (std::size_t i = 0; i < operations && !in.Empty(); ++i) {
        const std::uint8_t op = in.Byte();
        const std::int32_t n = static_cast<std::int8_t>(in.Byte());
        switch (op % 7) {
            case 0: {
                const std::string key(in.Text());
                cmd.KFSAdd(kfs, key.c_str(), n);
                // The model ignores a negative record number and leaves the cursor alone, in line
                // with ParseKfs, which refuses such a number in a file.
                if (n < 0) break;
                const std::string cut = index.Cut(key);
                // The place found lies after all equal keys, so duplicates keep the order they
                // were added in, and without duplicates the one possible equal entry is just
                // before it. That entry gets the new record but keeps its stored key: adding "ABC"
                // over a folded "Abc" leaves "Abc".
                auto place =
                    std::upper_bound(entries.begin(), entries.end(), cut,
                                     [&](const std::string& k, const Entry& e) { return index.Compare(k, e.key) < 0; });
                if (!index.duplicates && place != entries.begin() && index.Compare((place - 1)->key, cut) == 0)
                    (place - 1)->record = n;
                else
                    entries.insert(place, {cut, n});
                cursor = -1;
                break;
            }
            case 1:
                ORV_FUZZ_CHECK(cmd.KFSCount(kfs) == static_cast<std::int32_t>(entries.size()), "KFSCount");
                break;
            case 2: {
                const std::string key(in.Text());
                const std::string cut = index.Cut(key);
                // Takes the first of several equal keys, so KFSNext can walk through the others. A
                // failed find does not call at, and the cursor stays where it was.
                auto found = std::find_if(entries.begin(), entries.end(),
                                          [&](const Entry& e) { return index.Compare(e.key, cut) == 0; });
                std::int32_t expected = -1;
                if (found != entries.end()) expected = at(static_cast<std::int32_t>(found - entries.begin()));
                ORV_FUZZ_CHECK(cmd.KFSFind(kfs, key.c_str()) == expected, "KFSFind");
                break;
            }
            case 3:
                // With no current entry this asks for position 0, so a walk that ran off the end
                // starts again at the first entry.
                ORV_FUZZ_CHECK(cmd.KFSNext(kfs) == at(cursor + 1), "KFSNext");
                break;
            case 4:
                // With no current entry the walk starts at the last one, position 2 of three. From
                // position 0 it asks for -1, which fails and clears the cursor.
                ORV_FUZZ_CHECK(
                    cmd.KFSPrevious(kfs) == at(cursor < 0 ? static_cast<std::int32_t>(entries.size()) - 1 : cursor - 1),
                    "KFSPrevious");
                break;
            case 5: {
                std::int32_t expected = -1;
                if (cursor >= 0) {
                    entries.erase(entries.begin() + cursor);
                    // Stepping back lets KFSNext give the entry that followed the deleted one.
                    // With three entries and the cursor at 1, the delete gives 2 as the count
                    // left, the cursor becomes 0, and the next step reaches the old third entry.
                    // Deleting the first entry leaves no current one, so a second delete expects
                    // -1.
                    cursor -= 1;
                    expected = static_cast<std::int32_t>(entries.size());
                }
                ORV_FUZZ_CHECK(cmd.KFSDelete(kfs) == expected, "KFSDelete");
                break;
            }
            case 6:
                cmd.KFSReset(kfs);
                cursor = -1;
                break;
        }
    }
    cmd.KFSClose(kfs);
    const std::string after = ReadWholeFile(path);
    ORV_FUZZ_CHECK(after == bytes || after == WriteKfs(index), "the KFS file does not hold the entries");
    const std::optional<Index> reread = ParseKfs(after);
    // Both sides are compared in written form, which covers the key length, both flags and every
    // entry in order.
    ORV_FUZZ_CHECK(reread && WriteKfs(*reread) == WriteKfs(index), "the KFS file does not read back as the entries");
    const std::uintptr_t again = cmd.KFSOpen(path.c_str());
    ORV_FUZZ_CHECK(again != 0, "a KFS file written by the library does not open");
    cmd.KFSClose(again);
}

}  // namespace
}  // namespace orv::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The functions are matched to the table by position, so their order here must follow the
    // table's own. libFuzzer calls this once before the first input.
    orv::services::DataFileFunctionTable() = {
        DFSCreate, DFSOpen, DFSClose, DFSLoad, DFSAdd,   DFSDelete, DFSField, DFSGet,  DFSPut,      DFSSave,
        KFSCreate, KFSOpen, KFSClose, KFSAdd,  KFSCount, KFSDelete, KFSFind,  KFSNext, KFSPrevious, KFSReset};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    orv::fuzz::InputReader in(data, size);
    const std::uint8_t flags = in.Byte();
    const std::size_t operations = in.Byte();
    // The operations come first, so the file's bytes are what is left after them: the operations
    // are read once to find where they end, and again to run them.
    orv::fuzz::InputReader scan = in;
    // For flags 0, a count of 1 and then 05 02 61 00, this passes one DFSPut of "a" to field 2,
    // and the file's bytes begin right after the zero byte.
    for (std::size_t i = 0; i < operations && !scan.Empty(); ++i) {
        const std::uint8_t op = scan.Byte();
        scan.Byte();
        const bool keyed = (flags & 1) != 0;
        // These are the cases that read a text in RunKfs (add and find) and in RunDfs (put).
        if ((keyed && (op % 7 == 0 || op % 7 == 2)) || (!keyed && op % 7 == 5)) scan.Text();
    }
    const std::string bytes(scan.Rest());
    const std::string path = orv::fuzz::ScratchPath("fuzz.dat");
    orv::fuzz::WriteWholeFile(path, bytes);
    if ((flags & 1) != 0)
        orv::fuzz::RunKfs(in, operations, path, bytes);
    else
        orv::fuzz::RunDfs(in, operations, path, bytes);
    // One process runs many inputs, so both handle lists must be empty again here, also when the
    // file was refused.
    ORV_FUZZ_CHECK(orv::services::DfsHandles().first == nullptr && orv::services::KfsHandles().first == nullptr,
                   "a data-file handle outlived its close");
    return 0;
}
