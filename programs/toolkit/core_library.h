#pragma once
// The compiled part of the language's core library, which every compiled program carries: a
// wrapper for each command with a text result, which turns the command's text into a string
// object, and a few value functions. They behave as compiled functions do: each saves the header's
// current-source-file word on entry and puts it back before returning (apart from the three plain
// integer identities), and a wrapper records its own line in the core source before it calls.
//
//   orv::host::StringObject* name = orv::core::GetClipboardString();  // one reference for the caller
//
// A wrapper takes the command's arguments other than its text-result cell, texts as the
// zero-terminated texts that tzStrToStrStrict gives, and returns a string object that carries one
// reference for the caller (the image's empty string when the command wrote no text).

#include <cstdint>

#include "host/compiled/string_object.h"

namespace orv::core {

// The path text of the core library's source file, which the wrappers store in the source-file word.
extern const char kCoreSourceFile[];

#define ORV_CORE_TEXT_WRAPPER(NAME, LINE, PARAMS, ARGS) host::StringObject* NAME PARAMS;
#include "programs/toolkit/core_wrappers.def"
#undef ORV_CORE_TEXT_WRAPPER

// Integer identities that leave the header words alone.
std::int32_t IntIdentity1(std::int32_t value);
std::int32_t IntIdentity2(std::int32_t value);
std::int32_t IntIdentity3(std::int32_t value);

// Identities that save and restore the current-source-file word, as compiled functions do.
std::int32_t IntIdentity(std::int32_t value);
double FloatIdentity(double value);
// Takes a string object that carries a reference from the caller and gives it back with one
// reference for the caller.
host::StringObject* StringIdentity(host::StringObject* value);

// The runtime's colour packing: red in the low byte, then green, then blue.
std::int32_t PackColour(std::int32_t red, std::int32_t green, std::int32_t blue);

// Returns 0 whatever it is given.
std::int32_t Zero(std::int32_t ignored);

}  // namespace orv::core
