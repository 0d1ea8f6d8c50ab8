/*
 * Gives C++ code access to the image's header words, command table and shared empty string. The
 * header words are global state that each At call overwrites, so a function that must keep its
 * caller's file name saves it first.
 */
#include "programs/toolkit/program.h"

extern "C" orv::host::ProgramImageHeader orv_program_image;
extern "C" std::uintptr_t orv_ucode_commands[];
extern "C" orv::host::StringObject orv_ucode_empty_string;

namespace orv::program {

std::uintptr_t* CommandTable() { return orv_ucode_commands; }

client::CommandCells Commands() {
    return client::CommandCells(orv_ucode_commands + client::kFirstCommandSlot,
                                orv_ucode_commands + client::kFreeFunctionSlot);
}

// Clears the error text too, so SetErrorText has to follow At to have an effect.
void At(const char* sourceFile, std::uint32_t line) {
    orv_program_image.line = line;
    orv_program_image.sourceFile = reinterpret_cast<std::uintptr_t>(sourceFile);
    orv_program_image.errorText = 0;
}

host::StringObject& EmptyString() { return orv_ucode_empty_string; }

// Variables share one empty object; its own count of 1 keeps balanced drops from reaching zero.
host::StringObject* NewStringVariable() {
    host::StringObject* variable = &EmptyString();
    ++variable->refCount;
    return variable;
}

void DropStringVariable(host::StringObject* variable) {
    if (--variable->refCount == 0) Commands().tzKillStr(Str(*variable));
}

std::uintptr_t SourceFileWord() { return orv_program_image.sourceFile; }

void RestoreSourceFileWord(std::uintptr_t word) { orv_program_image.sourceFile = word; }

std::uint32_t LineWord() { return orv_program_image.line; }

void SetErrorText(const char* text) { orv_program_image.errorText = reinterpret_cast<std::uintptr_t>(text); }

}  // namespace orv::program
