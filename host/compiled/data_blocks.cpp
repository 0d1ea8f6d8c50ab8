/*
 * Serves sequential reads of constant items, converting each to the type the caller wants.
 * RestoreData picks a block; each read then calls TakeItem, which looks the block up again,
 * advances the position kept in its record and returns a pointer to the item's bytes. The reader
 * branches on the item's kind to convert them.
 */
#include "host/compiled/data_blocks.h"

#include <cstring>
#include <string>

#include "host/compiled/number_text.h"
#include "host/image/program_image.h"

namespace orv::host {
namespace {

std::uint32_t g_current = kNoDataBlock;

DataBlockRecord* CurrentBlock() {
    const BoundProgram& program = GetBoundProgram();
    // The index is tested at each use, not when it is selected, so the record comes from the
    // program bound at that moment.
    return g_current < program.dataBlockCount ? &program.dataBlocks[g_current] : nullptr;
}

template <class T>
T Load(const unsigned char* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The next item of the current block, taken: its kind and its bytes after the kind word.
struct Item {
    bool present = false;
    std::uint32_t kind = 0;
    const unsigned char* body = nullptr;
    std::uint32_t textLength = 0;  // the stored length L of a text
};

Item TakeItem() {
    Item item;
    DataBlockRecord* block = CurrentBlock();
    // Returning before anything moves keeps readCount at itemCount however often a program reads
    // past the end.
    if (!block || block->readCount >= block->itemCount) return item;
    ++block->readCount;
    const auto* at = reinterpret_cast<const unsigned char*>(block->items) + block->cursor;
    item.present = true;
    item.kind = Load<std::uint32_t>(at);
    item.body = at + 4;
    if (item.kind == kDataText) {
        item.textLength = Load<std::uint32_t>(item.body);
        item.body += 4;
        // The step uses the stored length, not the zero byte's position: a text with L = 6 at
        // cursor 0 moves it to 14. The next kind word can therefore be unaligned, which is why
        // Load copies bytes.
        block->cursor += item.textLength + 8;
    } else {
        block->cursor += item.kind == kDataDouble ? 12 : 8;
    }
    return item;
}

// A text item up to its zero byte, never past its stored length.
std::string TextOf(const Item& item) {
    const char* text = reinterpret_cast<const char*>(item.body);
    const void* zero = std::memchr(text, 0, item.textLength);
    // The copy also supplies the terminator that the parsers need when the stored bytes hold no
    // zero.
    return std::string(text, zero ? static_cast<const char*>(zero) - text : item.textLength);
}

}  // namespace

void RestoreData(std::uint32_t index) {
    g_current = index;
    if (DataBlockRecord* block = CurrentBlock()) {
        block->cursor = 0;
        block->readCount = 0;
    }
}

std::int32_t ReadDataInt() {
    Item item = TakeItem();
    if (!item.present) return 0;
    if (item.kind == kDataText) return ParseIntegerText(TextOf(item).c_str());
    if (item.kind == kDataDouble) return TruncateToInt32(Load<double>(item.body));
    return Load<std::int32_t>(item.body);
}

double ReadDataDouble() {
    Item item = TakeItem();
    if (!item.present) return 0.0;
    if (item.kind == kDataText) return ParseDoubleText(TextOf(item).c_str());
    if (item.kind == kDataDouble) return Load<double>(item.body);
    return Load<std::int32_t>(item.body);
}

float ReadDataFloat() {
    Item item = TakeItem();
    if (!item.present) return 0.0f;
    if (item.kind == kDataText) return ParseFloatText(TextOf(item).c_str());
    if (item.kind == kDataDouble) return static_cast<float>(Load<double>(item.body));
    // Large integers round here: 16777217 becomes 16777216, while ReadDataDouble keeps it exact.
    return static_cast<float>(Load<std::int32_t>(item.body));
}

void ReadDataString(StringObject** variable) {
    Item item = TakeItem();
    StringObject* made = nullptr;
    if (!item.present) {
        made = MakeStringObjectFromText("", 0);
    } else if (item.kind == kDataText) {
        std::string text = TextOf(item);
        made = MakeStringObjectFromText(text.data(), static_cast<std::uint32_t>(text.size()));
    } else if (item.kind == kDataDouble) {
        NumberText text(Load<double>(item.body));
        made = MakeStringObjectFromText(text.c_str(), text.size());
    } else {
        IntegerText text(Load<std::int32_t>(item.body));
        made = MakeStringObjectFromText(text.c_str(), text.size());
    }
    // If no string could be made, the variable keeps its old one, but the item is already
    // consumed.
    if (made) AssignStringObject(variable, made);
}

// This is also the zero-based position of the item the next read takes.
std::int32_t GetDataReadIndex() {
    DataBlockRecord* block = CurrentBlock();
    return block ? static_cast<std::int32_t>(block->readCount) : 0;
}

std::int32_t GetDataItemCount() {
    DataBlockRecord* block = CurrentBlock();
    return block ? static_cast<std::int32_t>(block->itemCount) : 0;
}

}  // namespace orv::host
