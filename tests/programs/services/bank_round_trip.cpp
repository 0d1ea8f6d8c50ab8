// A program that keeps a text in a bank across a chunk boundary and reads it back, packs two
// values and shows them, frees the bank and then passes its stale handle to PeekInt, whose strict
// check ends the program; the notice after it must never show.
#include <string>

#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    orv::program::At("banks.tsl", 1);
    std::uintptr_t bank = cmd.MakeBank(600000);
    orv::program::At("banks.tsl", 2);
    cmd.PokeString(bank, "kept across chunks", 524280);
    char* text = nullptr;
    orv::program::At("banks.tsl", 3);
    cmd.PeekString(&text, bank, 524280);
    cmd.Notice(text, 1, 0, 0, "Banks");
    cmd.Free(text);

    orv::program::At("banks.tsl", 4);
    cmd.SetBankSize(bank, 6);
    cmd.PokeShort(bank, -2, 0);
    cmd.PokeInt(bank, 0x01020304, 2);
    std::string packed = std::to_string(cmd.PeekShort(bank, 0)) + " " + std::to_string(cmd.PeekInt(bank, 2)) + " " +
                         std::to_string(cmd.PeekInt(bank, 4)) + " of " + std::to_string(cmd.GetBankSize(bank));
    cmd.Notice(packed.c_str(), 1, 0, 0, "Banks");

    orv::program::At("banks.tsl", 5);
    cmd.KillBank(bank);
    orv::program::At("banks.tsl", 6);
    cmd.PeekInt(bank, 0);
    orv::program::At("banks.tsl", 7);
    cmd.Notice("after the report", 1, 0, 0, "Banks");
}
