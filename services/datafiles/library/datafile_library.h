#pragma once
// The data-file library: a small shared library that the runtime carries in its own data, writes
// to a temp file at start-up, loads and binds by name. It keeps up to 256 open data files at once,
// each in a slot numbered 1 to 256 that the caller chooses; what is open in one slot never affects
// another. Every function takes the slot first. A slot that is not open (never opened, closed, or
// whose create or open failed) answers kNotOpen, and closing it does nothing.
//
// Two kinds of data file:
//
// DFS: a file of records, each record an ordered list of text fields. The library keeps one
//   working record per slot; records are numbered from 1.
//   DFSCreate(slot, name)   makes an empty file (replacing one that exists) and opens it.
//   DFSOpen(slot, name)     opens an existing file.
//   DFSClose(slot)          forgets the file; every change was already written.
//   DFSField(slot, n)       sets the working record's field count to n (fields past it are
//                           dropped, new ones are empty); n below 0 gives kBadArgument.
//   DFSPut(slot, f, text)   stores text (null counts as empty) in field f (from 1) of the working
//                           record, growing its field count to f when needed.
//   DFSGet(slot, f)         the text of field f of the working record; empty for a field past its
//                           count. The text stays valid until the next call for that slot. Null
//                           for a slot that is not open.
//   DFSLoad(slot, r)        copies record r into the working record.
//   DFSSave(slot, r)        copies the working record over record r and writes the file.
//   DFSAdd(slot)            appends the working record as a new record, writes the file, and
//                           gives its number.
//   DFSDelete(slot, r)      removes record r (later records move down by one) and writes the file.
//   A record number outside 1..count gives kBadArgument.
//
// KFS: a keyed index: entries of a text key and a record number (0 or more), kept in key order;
//   with duplicates allowed, equal keys keep the order in which they were added. Each slot has a
//   cursor that is on one entry or off the index.
//   KFSCreate(slot, name, n, dup, fold) makes an empty index file (replacing one that exists) and
//                           opens it. n (0..50) is the key length: keys are cut to their first n
//                           bytes, and 0 keeps whole keys; dup nonzero allows equal keys; fold
//                           nonzero compares keys with ASCII letters folded to lower case. The
//                           three settings are stored in the file.
//   KFSOpen(slot, name)     opens an existing index file.
//   KFSClose(slot)          forgets the index; every change was already written.
//   KFSAdd(slot, key, r)    adds key (null counts as empty) with record number r and writes the
//                           file; without duplicates an equal key has its record number replaced.
//                           A negative r changes nothing. The cursor goes off the index.
//   KFSCount(slot)          the number of entries.
//   KFSFind(slot, key)      puts the cursor on the first entry with an equal key and gives its
//                           record number; kNotFound (cursor unchanged) when there is none.
//   KFSNext(slot)           moves the cursor one entry on (from off the index: to the first) and
//                           gives that entry's record number; past the last it goes off the index
//                           and gives kEnd.
//   KFSPrevious(slot)       the same backwards (from off the index: to the last).
//   KFSDelete(slot)         removes the entry under the cursor, writes the file and gives the
//                           number of entries left; KFSNext then gives the entry that followed it.
//                           kEnd when the cursor is off the index.
//   KFSReset(slot)          puts the cursor off the index.
//
// Results: create and open give 0, or kOpenFailed when the file cannot be made, read or is not a
// file of that kind; the other functions give 0 or their value, or one of the negative codes
// below. A change that cannot be written gives kWriteFailed and is kept in memory.
//
// File formats (every number 32-bit little-endian):
//   DFS: "ODF1", record count, then per record: field count, then per field: byte length, bytes.
//   KFS: "OKF1", key length n, flags (bit 0 duplicates, bit 1 folded), entry count, then per
//        entry in key order: key byte length, key bytes, record number.
#include <cstdint>

namespace orv::datafile {

inline constexpr std::int32_t kSlotCount = 256;

inline constexpr std::int32_t kNotOpen = -1;
inline constexpr std::int32_t kNotFound = -2;
inline constexpr std::int32_t kEnd = -3;
inline constexpr std::int32_t kWriteFailed = -4;
inline constexpr std::int32_t kBadArgument = -5;
inline constexpr std::int32_t kOpenFailed = -100;
inline constexpr std::int32_t kMaxKeyLength = 50;

}  // namespace orv::datafile

// The exports, by these exact names.
extern "C" {
#define DATAFILE_FUNCTION(set, name, result, parameters) result name parameters;
#include "services/datafiles/library/datafile_functions.def"
#undef DATAFILE_FUNCTION
}
