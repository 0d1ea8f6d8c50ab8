// A program that reads records from a DATA block into instances of a user type, reorders them,
// sums them into an array of doubles that it re-dimensions, keeps their names in a string array,
// and shows what it found. It leaves the string array and one instance alive for the shutdown.
#include <cstdio>

#include "programs/toolkit/program.h"

ORV_PROGRAM_IMAGE(2, 0)
ORV_STRING_CONSTANT(kCaption, "Stock")
// Type Item: count%, price#, name$
ORV_USER_TYPE(kItem, 1, ORV_FIELD_INT(1) ORV_FIELD_INT(0) ORV_FIELD_DOUBLE(0.25) ORV_FIELD_STRING)
ORV_DATA_BLOCK(kUnused, ORV_DATA_INT(99))
// Data "apple", 3, 1.5, "pear", "12", 2.9
ORV_DATA_BLOCK(kStock, ORV_DATA_TEXT("apple") ORV_DATA_INT(3) ORV_DATA_DOUBLE(1.5) ORV_DATA_TEXT("pear")
                           ORV_DATA_TEXT("12") ORV_DATA_DOUBLE(2.9))

namespace {

using orv::host::StringObject;
using orv::program::At;
using orv::program::Str;

struct Item {
    std::int32_t count;
    std::int32_t reserved;
    double price;
    orv::host::StringObject* name;
};

Item& Fields(std::uintptr_t item) { return *reinterpret_cast<Item*>(item); }

std::uintptr_t Next(std::uintptr_t item) {
    using Node = orv::ListNode<orv::host::TypeInstanceFields>;
    const Node* next = reinterpret_cast<Node*>(item - 32)->next;
    return next ? reinterpret_cast<std::uintptr_t>(next->owner) : 0;
}

}  // namespace

ORV_PROGRAM_MAIN {
    auto cmd = orv::program::Commands();
    const char* caption = kCaption.body->chars;
    extern orv::host::TypeDescriptor orv_ucode_type_kItem;

    // Restore Stock : For i = 1 To 2 : it.Item = New Item : Read it\name$, it\count, it\price : Next
    At("stock.tsl", 1);
    cmd.tzRestore(kStock);
    for (int i = 0; i < 2; ++i) {
        At("stock.tsl", 2);
        std::uintptr_t item = cmd.tzMakeType(kItem);
        cmd.tzReadStr(&Fields(item).name);
        cmd.tzReadInt(&Fields(item).count);
        cmd.tzReadFlt(&Fields(item).price);
    }
    std::int32_t read = cmd.ReadIndex(), count = cmd.ReadCount();
    std::int32_t pastEnd = -1;
    cmd.tzReadInt(&pastEnd);

    // Insert Last Item Before First Item
    At("stock.tsl", 3);
    cmd.tzInsertBefore(orv_ucode_type_kItem.firstLiveFields, orv_ucode_type_kItem.lastLiveFields);

    // Dim totals#(0), names$(0), then ReDim both to the number of items as they are visited.
    At("stock.tsl", 4);
    std::int32_t bounds[] = {0};
    std::uintptr_t totals = cmd.tzMakeArr(2, 1, bounds);
    bounds[0] = 0;
    std::uintptr_t names = cmd.tzMakeArr(3, 1, bounds);
    int n = 0;
    for (std::uintptr_t item = orv_ucode_type_kItem.firstLiveFields; item; item = Next(item), ++n) {
        At("stock.tsl", 5);
        const std::int32_t grown[] = {n};
        cmd.tzRedimArr(&totals, const_cast<std::int32_t*>(grown));
        cmd.tzRedimArr(&names, const_cast<std::int32_t*>(grown));
        reinterpret_cast<double*>(totals)[n] = Fields(item).count * Fields(item).price;
        cmd.tzAssignStr(&reinterpret_cast<orv::host::StringObject**>(names)[n], Str(*Fields(item).name));
    }
    // ReDim totals#(n) : totals(n) = totals(0) + totals(1)
    const std::int32_t withSum[] = {n};
    cmd.tzRedimArr(&totals, const_cast<std::int32_t*>(withSum));
    auto* sums = reinterpret_cast<double*>(totals);
    sums[n] = sums[0] + sums[1];

    char text[200];
    auto** nameSlots = reinterpret_cast<orv::host::StringObject**>(names);
    std::snprintf(text, sizeof text, "%s %g, %s %g, total %g; read %d of %d, then %d", nameSlots[0]->body->chars,
                  sums[0], nameSlots[1]->body->chars, sums[1], sums[n], read, count, pastEnd);
    At("stock.tsl", 6);
    cmd.Notice(text, 1, 2, 0, caption);

    // Delete First Item (through a variable, which steps back to nothing), Dim totals#(0)
    At("stock.tsl", 7);
    std::uintptr_t first = orv_ucode_type_kItem.firstLiveFields;
    orv::program::DropStringVariable(Fields(first).name);
    cmd.tzKillType(&first, 1);
    cmd.tzKillArr(&totals);
    std::snprintf(text, sizeof text, "first %s, variables %s",
                  Fields(orv_ucode_type_kItem.firstLiveFields).name->body->chars,
                  first == 0 && totals == 0 ? "cleared" : "kept");
    cmd.Notice(text, 1, 2, 0, caption);
}
