// The DBO block reader of Tolvane (what DBOConvertBlockToObject runs) on arbitrary bytes, in a block
// of exactly the input's size. An object that reads must write as a block, and that block must read
// back to an object that writes the same bytes again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "plugins/tolvane/dbo_reader.h"
#include "plugins/tolvane/dbo_writer.h"
#include "plugins/tolvane/records.h"

namespace {

namespace tolvane = orv::tolvane;

std::vector<unsigned char> Write(const tolvane::sObject* object) {
    const std::int64_t size = tolvane::dbo::MeasureObject(object);
    ORV_FUZZ_CHECK(size > 0, "an object that reads also writes");
    std::vector<unsigned char> block(static_cast<std::size_t>(size));
    ORV_FUZZ_CHECK(tolvane::dbo::WriteObject(object, block.data(), block.size()), "the block is written whole");
    return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto* copy = static_cast<unsigned char*>(std::malloc(size == 0 ? 1 : size));
    if (size != 0) std::memcpy(copy, data, size);
    const unsigned char* cursor = copy;
    tolvane::sObject* object = nullptr;
    const bool read = tolvane::dbo::ReadObject(copy, copy + size, &cursor, &object);
    std::free(copy);
    if (!read) {
        ORV_FUZZ_CHECK(object == nullptr, "a refused block stores no object");
        return 0;
    }
    const std::vector<unsigned char> first = Write(object);
    tolvane::FreeObject(object);
    const unsigned char* again = first.data();
    tolvane::sObject* back = nullptr;
    ORV_FUZZ_CHECK(tolvane::dbo::ReadObject(first.data(), first.data() + first.size(), &again, &back),
                   "a written block reads");
    ORV_FUZZ_CHECK(again == first.data() + first.size(), "the whole block is read");
    const std::vector<unsigned char> second = Write(back);
    tolvane::FreeObject(back);
    ORV_FUZZ_CHECK(first == second, "a block read and written again is the same block");
    return 0;
}
