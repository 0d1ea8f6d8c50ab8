// The data-file library's code: DFS record files and KFS keyed indexes, one open file per slot.
// Every change is written to the file at once by rewriting it whole, so a close has nothing left to
// write. Nothing here throws past an export: running out of memory fails the call in hand.

#include "services/datafiles/library/datafile_library.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/files/whole_file.h"

// C linkage keeps the exported names unmangled, which GetProcAddress needs because the runtime
// looks each function up by its plain name; default visibility keeps them in the export table even
// when the rest of the library is built hidden.
#define ORV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace orv::datafile;

using Record = std::vector<std::string>;

struct KeyEntry {
    std::string key;
    std::int32_t record;
};

// One slot's whole state in memory. `keyed` decides which half is in use: records and the working
// record, or entries and the cursor. Changes are made here first and then written out by
// WriteRecords or WriteIndex.
struct OpenFile {
    bool keyed = false;
    std::string path;
    // DFS
    std::vector<Record> records;
    // Starts with no fields and is separate from `records`: edits reach a record only when DFSSave
    // or DFSAdd copies it over.
    Record working;
    std::string lastText;  // what DFSGet gave last
    // KFS
    std::uint32_t keyLength = 0;
    bool duplicates = false;
    bool folded = false;
    // Sorted by CompareKeys, with no two equal keys unless `duplicates` is set. ReadIndex refuses
    // a file that breaks this and KFSAdd inserts in place; the binary searches in KFSAdd and
    // KFSFind depend on it.
    std::vector<KeyEntry> entries;
    std::int32_t cursor = -1;  // entry index, -1 off the index
};

std::unique_ptr<OpenFile> g_slots[kSlotCount];

// Gives null for a slot out of range, an empty slot, or a file of the other kind, so a DFS call on
// a slot holding a KFS file answers as if nothing were open there.
OpenFile* Find(std::int32_t slot, bool keyed) {
    if (slot < 1 || slot > kSlotCount) return nullptr;
    OpenFile* file = g_slots[slot - 1].get();
    return file && file->keyed == keyed ? file : nullptr;
}

void Close(std::int32_t slot) {
    if (slot >= 1 && slot <= kSlotCount) g_slots[slot - 1].reset();
}

// ---- byte encoding ----

void PutWord(std::string& out, std::uint32_t value) {
    // Low byte first whatever the machine's own byte order: 258 goes out as 02 01 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
void PutText(std::string& out, const std::string& text) {
    PutWord(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

// Walks the file's bytes with a failure flag that is never set back to true, so callers may read
// several items and test `ok` once. `at` never passes the end, which keeps the unsigned
// `bytes.size() - at` from wrapping; it must therefore start within the bytes. The string is held
// by reference and must outlive the reader.
struct Reader {
    const std::string& bytes;
    std::size_t at = 0;
    bool ok = true;

    std::uint32_t Word() {
        if (bytes.size() - at < 4) {
            ok = false;
            return 0;
        }
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
        at += 4;
        return value;
    }
    std::string Text() {
        std::uint32_t length = Word();
        // Tests `ok` first, since a failed Word gives 0 and would otherwise pass as an empty text.
        if (!ok || bytes.size() - at < length) {
            ok = false;
            return {};
        }
        std::string text = bytes.substr(at, length);
        at += length;
        return text;
    }
    // A count of items that each take at least `least` bytes, refused when the rest cannot hold it.
    std::uint32_t Count(std::size_t least) {
        std::uint32_t count = Word();
        // Checked before the caller sizes or fills anything by the count, so a damaged file cannot
        // ask for a huge allocation. With 12 bytes left and `least` 4, a count of 3 passes and 4
        // is refused. Dividing the rest avoids the overflow that multiplying the count could
        // bring.
        if (ok && count > (bytes.size() - at) / least) ok = false;
        return ok ? count : 0;
    }
};

// Only a regular file is read: a folder, a device or a pipe fails the open.
bool ReadFile(const std::string& path, std::string& out) {
    return orv::platform::files::ReadWholeFile(path, out) == orv::platform::files::WholeFileRead::kRead;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close comes first in the test so that it runs even after a short write. Its result
    // counts too, because buffered bytes may only fail to reach the disk at this point.
    return std::fclose(file) == 0 && ok;
}

// ---- DFS ----

std::int32_t WriteRecords(const OpenFile& file) {
    // The whole image is built before WriteFile opens, and so truncates, the file: running out of
    // memory here leaves the file on disk as it was.
    std::string bytes = "ODF1";
    PutWord(bytes, static_cast<std::uint32_t>(file.records.size()));
    for (const Record& record : file.records) {
        PutWord(bytes, static_cast<std::uint32_t>(record.size()));
        for (const std::string& field : record) PutText(bytes, field);
    }
    return WriteFile(file.path, bytes) ? 0 : kWriteFailed;
}

bool ReadRecords(OpenFile& file) {
    std::string bytes;
    // A file shorter than four bytes also compares unequal, so past this line the reader can start
    // at offset 4.
    if (!ReadFile(file.path, bytes) || bytes.compare(0, 4, "ODF1") != 0) return false;
    Reader in{bytes, 4};
    std::uint32_t count = in.Count(4);
    for (std::uint32_t r = 0; in.ok && r < count; ++r) {
        // Each field takes at least its 4-byte length and each record at least its 4-byte field
        // count, hence 4 as the least size for both counts.
        Record record(in.Count(4));
        for (std::string& field : record) field = in.Text();
        file.records.push_back(std::move(record));
    }
    // Bytes left over after the last record fail the open just as missing ones do.
    return in.ok && in.at == bytes.size();
}

std::int32_t OpenRecords(std::int32_t slot, const char* name, bool create) {
    if (slot < 1 || slot > kSlotCount || !name) return kOpenFailed;
    // Whatever the slot held is dropped before the attempt, and the new file enters the slot only
    // on success, so a failed create or open leaves the slot empty.
    Close(slot);
    auto file = std::make_unique<OpenFile>();
    file->path = name;
    if (create ? WriteRecords(*file) != 0 : !ReadRecords(*file)) return kOpenFailed;
    g_slots[slot - 1] = std::move(file);
    return 0;
}

bool InRecords(const OpenFile& file, std::int32_t record) {
    // The lower bound is tested before the cast, which would turn a negative number into a huge
    // one.
    return record >= 1 && static_cast<std::size_t>(record) <= file.records.size();
}

// ---- KFS ----

int CompareKeys(const OpenFile& file, const std::string& a, const std::string& b) {
    if (!file.folded) return a.compare(b);
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        int d = lower(a[i]) - lower(b[i]);
        if (d != 0) return d;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Used for both adding and finding, so a long search key still meets its stored form: with key
// length 4, "ORDERS" is stored and sought as "ORDE". Length 0 means no cut.
std::string CutKey(const OpenFile& file, const char* key) {
    std::string text = key ? key : "";
    if (file.keyLength > 0 && text.size() > file.keyLength) text.resize(file.keyLength);
    return text;
}

std::int32_t WriteIndex(const OpenFile& file) {
    std::string bytes = "OKF1";
    PutWord(bytes, file.keyLength);
    PutWord(bytes, (file.duplicates ? 1u : 0u) | (file.folded ? 2u : 0u));
    PutWord(bytes, static_cast<std::uint32_t>(file.entries.size()));
    for (const KeyEntry& entry : file.entries) {
        PutText(bytes, entry.key);
        PutWord(bytes, static_cast<std::uint32_t>(entry.record));
    }
    return WriteFile(file.path, bytes) ? 0 : kWriteFailed;
}

bool ReadIndex(OpenFile& file) {
    std::string bytes;
    if (!ReadFile(file.path, bytes) || bytes.compare(0, 4, "OKF1") != 0) return false;
    Reader in{bytes, 4};
    file.keyLength = in.Word();
    std::uint32_t flags = in.Word();
    file.duplicates = flags & 1;
    file.folded = flags & 2;
    // The smallest entry is 8 bytes: a zero key length and a record number.
    std::uint32_t count = in.Count(8);
    for (std::uint32_t e = 0; in.ok && e < count; ++e) {
        std::string key = in.Text();
        auto record = static_cast<std::int32_t>(in.Word());
        // Negative record numbers are refused because KFSFind and the cursor moves return the
        // number in the same value as their negative result codes.
        if (record < 0 || (file.keyLength > 0 && key.size() > file.keyLength)) in.ok = false;
        file.entries.push_back({std::move(key), record});
    }
    // The entries must be in key order, else finding by key would miss them.
    for (std::size_t e = 1; in.ok && e < file.entries.size(); ++e) {
        int order = CompareKeys(file, file.entries[e - 1].key, file.entries[e].key);
        if (order > 0 || (order == 0 && !file.duplicates)) in.ok = false;
    }
    return in.ok && file.keyLength <= static_cast<std::uint32_t>(kMaxKeyLength) && in.at == bytes.size();
}

// The single place where a cursor move is bounded: a position before the first or past the last
// entry takes the cursor off the index, which also covers an empty index.
std::int32_t CursorResult(OpenFile& file, std::int32_t position) {
    if (position < 0 || static_cast<std::size_t>(position) >= file.entries.size()) {
        file.cursor = -1;
        return kEnd;
    }
    file.cursor = position;
    return file.entries[static_cast<std::size_t>(position)].record;
}

// Runs `body` and turns any exception into `onFailure`. That parameter's type comes from the
// body's result, so the constant converts to it. Nothing is rolled back: what the body changed
// before throwing stays changed.
template <class Body>
auto Guarded(Body body, decltype(body()) onFailure) -> decltype(body()) {
    try {
        return body();
    } catch (...) {
        return onFailure;
    }
}

}  // namespace

ORV_EXPORT std::int32_t DFSCreate(std::int32_t slot, const char* name) {
    return Guarded([&] { return OpenRecords(slot, name, true); }, kOpenFailed);
}

ORV_EXPORT std::int32_t DFSOpen(std::int32_t slot, const char* name) {
    return Guarded([&] { return OpenRecords(slot, name, false); }, kOpenFailed);
}

ORV_EXPORT std::int32_t DFSClose(std::int32_t slot) {
    if (!Find(slot, false)) return kNotOpen;
    Close(slot);
    return 0;
}

ORV_EXPORT std::int32_t DFSLoad(std::int32_t slot, std::int32_t record) {
    OpenFile* file = Find(slot, false);
    if (!file) return kNotOpen;
    if (!InRecords(*file, record)) return kBadArgument;
    return Guarded(
        [&] {
            // A copy, so editing the working record leaves the stored one alone until DFSSave.
            file->working = file->records[static_cast<std::size_t>(record - 1)];
            return 0;
        },
        kBadArgument);
}

ORV_EXPORT std::int32_t DFSAdd(std::int32_t slot) {
    OpenFile* file = Find(slot, false);
    if (!file) return kNotOpen;
    return Guarded(
        [&] {
            file->records.push_back(file->working);
            std::int32_t written = WriteRecords(*file);
            // The new record is last and numbering starts at 1, so the new size is its number. The
            // working record is kept, and a second DFSAdd appends the same fields again.
            return written < 0 ? written : static_cast<std::int32_t>(file->records.size());
        },
        kWriteFailed);
}

ORV_EXPORT std::int32_t DFSDelete(std::int32_t slot, std::int32_t record) {
    OpenFile* file = Find(slot, false);
    if (!file) return kNotOpen;
    if (!InRecords(*file, record)) return kBadArgument;
    file->records.erase(file->records.begin() + (record - 1));
    return Guarded([&] { return WriteRecords(*file); }, kWriteFailed);
}

ORV_EXPORT std::int32_t DFSField(std::int32_t slot, std::int32_t count) {
    OpenFile* file = Find(slot, false);
    if (!file) return kNotOpen;
    if (count < 0) return kBadArgument;
    return Guarded(
        [&] {
            // A count too large to allocate throws with the working record unchanged, and the
            // caller gets kBadArgument.
            file->working.resize(static_cast<std::size_t>(count));
            return 0;
        },
        kBadArgument);
}

ORV_EXPORT const char* DFSGet(std::int32_t slot, std::int32_t field) {
    OpenFile* file = Find(slot, false);
    if (!file) return nullptr;
    return Guarded(
        [&]() -> const char* {
            bool inside = field >= 1 && static_cast<std::size_t>(field) <= file->working.size();
            // The text is copied out of the working record, so the pointer handed back does not
            // point into a field that DFSPut or DFSField may change. There is one such buffer per
            // slot, and the next DFSGet there overwrites it.
            file->lastText = inside ? file->working[static_cast<std::size_t>(field - 1)] : std::string();
            return file->lastText.c_str();
        },
        "");
}

ORV_EXPORT std::int32_t DFSPut(std::int32_t slot, std::int32_t field, const char* text) {
    OpenFile* file = Find(slot, false);
    if (!file) return kNotOpen;
    if (field < 1) return kBadArgument;
    return Guarded(
        [&] {
            // Only ever grows: putting field 5 into a record of 2 fields makes fields 3 and 4
            // empty, while putting field 1 leaves the count alone.
            if (file->working.size() < static_cast<std::size_t>(field))
                file->working.resize(static_cast<std::size_t>(field));
            file->working[static_cast<std::size_t>(field - 1)] = text ? text : "";
            return 0;
        },
        kBadArgument);
}

ORV_EXPORT std::int32_t DFSSave(std::int32_t slot, std::int32_t record) {
    OpenFile* file = Find(slot, false);
    if (!file) return kNotOpen;
    if (!InRecords(*file, record)) return kBadArgument;
    return Guarded(
        [&] {
            file->records[static_cast<std::size_t>(record - 1)] = file->working;
            return WriteRecords(*file);
        },
        kWriteFailed);
}

ORV_EXPORT std::int32_t KFSCreate(std::int32_t slot, const char* name, std::int32_t keyLength, std::int32_t duplicates,
                                  std::int32_t folded) {
    if (slot < 1 || slot > kSlotCount || !name) return kOpenFailed;
    return Guarded(
        [&] {
            Close(slot);
            auto file = std::make_unique<OpenFile>();
            file->keyed = true;
            file->path = name;
            // Out-of-range lengths are brought to the nearest limit, not refused: -3 becomes 0
            // (whole keys) and 80 becomes 50. ReadIndex rejects lengths above the limit, so an
            // unclamped one would make a file that could not be reopened.
            file->keyLength = static_cast<std::uint32_t>(std::clamp(keyLength, 0, kMaxKeyLength));
            file->duplicates = duplicates != 0;
            file->folded = folded != 0;
            if (WriteIndex(*file) != 0) return kOpenFailed;
            g_slots[slot - 1] = std::move(file);
            return 0;
        },
        kOpenFailed);
}

ORV_EXPORT std::int32_t KFSOpen(std::int32_t slot, const char* name) {
    if (slot < 1 || slot > kSlotCount || !name) return kOpenFailed;
    return Guarded(
        [&] {
            Close(slot);
            auto file = std::make_unique<OpenFile>();
            file->keyed = true;
            file->path = name;
            if (!ReadIndex(*file)) return kOpenFailed;
            g_slots[slot - 1] = std::move(file);
            return 0;
        },
        kOpenFailed);
}

ORV_EXPORT std::int32_t KFSClose(std::int32_t slot) {
    if (!Find(slot, true)) return kNotOpen;
    Close(slot);
    return 0;
}

ORV_EXPORT std::int32_t KFSAdd(std::int32_t slot, const char* key, std::int32_t record) {
    OpenFile* file = Find(slot, true);
    if (!file) return kNotOpen;
    if (record < 0) return kBadArgument;
    return Guarded(
        [&] {
            std::string cut = CutKey(*file, key);
            // After every entry whose key is not greater, so equal keys keep the order of adding.
            auto at = std::upper_bound(
                file->entries.begin(), file->entries.end(), cut,
                [&](const std::string& k, const KeyEntry& e) { return CompareKeys(*file, k, e.key) < 0; });
            // The entry just before `at` is the last one not greater than the key, so it is the
            // only place an equal key can be. With keys A, B, B, C, adding B gives position 3. On
            // a replacement the stored key keeps its own spelling, so a folded index holding "abc"
            // still holds it after "ABC" is added.
            if (!file->duplicates && at != file->entries.begin() && CompareKeys(*file, (at - 1)->key, cut) == 0)
                (at - 1)->record = record;
            else
                file->entries.insert(at, {std::move(cut), record});
            // An insertion shifts the entries after it, so an old cursor index could now name a
            // different entry.
            file->cursor = -1;
            return WriteIndex(*file);
        },
        kWriteFailed);
}

ORV_EXPORT std::int32_t KFSCount(std::int32_t slot) {
    OpenFile* file = Find(slot, true);
    return file ? static_cast<std::int32_t>(file->entries.size()) : kNotOpen;
}

ORV_EXPORT std::int32_t KFSDelete(std::int32_t slot) {
    OpenFile* file = Find(slot, true);
    if (!file) return kNotOpen;
    if (file->cursor < 0) return kEnd;
    file->entries.erase(file->entries.begin() + file->cursor);
    // Stepping back makes KFSNext land on the entry that moved into the gap: with the cursor on 2
    // of 0 to 4, it becomes 1, and KFSNext gives index 2, formerly 3. Deleting entry 0 gives -1,
    // from which KFSNext starts at the new first entry.
    file->cursor -= 1;
    std::int32_t written = Guarded([&] { return WriteIndex(*file); }, kWriteFailed);
    return written < 0 ? written : static_cast<std::int32_t>(file->entries.size());
}

ORV_EXPORT std::int32_t KFSFind(std::int32_t slot, const char* key) {
    OpenFile* file = Find(slot, true);
    if (!file) return kNotOpen;
    return Guarded(
        [&] {
            std::string cut = CutKey(*file, key);
            // The first entry not less than the key, so among equal keys the earliest added is
            // found and KFSNext then walks the others: in A, B, B, C, finding B stops at 1. A miss
            // returns before CursorResult and so leaves the cursor where it was.
            auto at = std::lower_bound(
                file->entries.begin(), file->entries.end(), cut,
                [&](const KeyEntry& e, const std::string& k) { return CompareKeys(*file, e.key, k) < 0; });
            if (at == file->entries.end() || CompareKeys(*file, at->key, cut) != 0) return kNotFound;
            return CursorResult(*file, static_cast<std::int32_t>(at - file->entries.begin()));
        },
        kNotFound);
}

ORV_EXPORT std::int32_t KFSNext(std::int32_t slot) {
    OpenFile* file = Find(slot, true);
    if (!file) return kNotOpen;
    // Off the index is -1, so adding one starts at the first entry with no special case; after
    // kEnd, another call begins again from there.
    return CursorResult(*file, file->cursor + 1);
}

ORV_EXPORT std::int32_t KFSPrevious(std::int32_t slot) {
    OpenFile* file = Find(slot, true);
    if (!file) return kNotOpen;
    // Backwards needs the case split: from -1 it starts at the last entry. In an empty index that
    // is 0 - 1 = -1, which CursorResult answers with kEnd, as it does when stepping back from the
    // first entry.
    return CursorResult(*file,
                        file->cursor < 0 ? static_cast<std::int32_t>(file->entries.size()) - 1 : file->cursor - 1);
}

ORV_EXPORT std::int32_t KFSReset(std::int32_t slot) {
    OpenFile* file = Find(slot, true);
    if (!file) return kNotOpen;
    file->cursor = -1;
    return 0;
}
