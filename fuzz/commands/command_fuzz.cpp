// The command table itself under hostile calls: every built command (but those listed in
// command_choice.cpp) called through the entries a compiled program gets in the quiet binding, over
// a small live world made afresh for each input, with arguments a hostile program could pass.
//
// Input: a script of calls. Each call is two bytes that choose the command (high byte first, the
// slot minus 10; a slot set aside gives the next one), then, for each of its
// arguments, a byte that chooses the kind of value and the bytes that value needs:
//   handles  null, a handle made in this input (of any type: live, foreign, or stale once killed),
//            a live handle's address moved by a few bytes, an address no record has, any 64 bits
//   numbers  small ones, 0, -1, the limits, powers of two, any 32 bits; NaN, infinities, huge
//   texts    empty, a name, a long name, bytes of any value, a path inside the scratch folder, a text
//            a command handed out earlier in this input
// A handle that a command returns joins the input's handles. At the end of the input every handle
// still live is killed by its type's command, so that inputs do not pile up objects.
//
// Paths: a text never holds '/', '\' or "..", and the process's current folder is a folder of the
// scratch folder, so that any text a command takes as a path names something inside it; the one
// absolute path given is inside it too.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "fuzz/commands/command_choice.h"
#include "fuzz/commands/command_world.h"
#include "fuzz/fuzz_support.h"
#include "gen/command_types.h"
#include "host/app/lifecycle/program_end.h"

namespace orv::fuzz {
namespace {

// The longest script an input runs, so that one input stays well inside libFuzzer's time limit.
constexpr int kMostCalls = 64;
// The numbers of a command that takes small ones (command_choice.cpp) lie within this of 0.
constexpr std::int32_t kSmallLimit = 2000;
// A long text's length is up to 255 times this.
constexpr std::size_t kLongTextStep = 256;

// What the arguments of one call are made from.
class ArgumentSource {
 public:
    ArgumentSource(InputReader& in, CallWorld& world, std::string_view command, std::string_view family)
        : in_(in), world_(world), hostNamed_(TakesHostName(command)), small_(TakesSmallNumbers(command, family)) {}

    std::int32_t Int() {
        const std::int32_t value = AnyInt();
        return small_ ? std::clamp(value, -kSmallLimit, kSmallLimit) : value;
    }
    float Float() {
        const float value = AnyFloat();
        return small_ && !(std::fabs(value) <= 4.0f) ? 4.0f : value;
    }
    std::int32_t AnyInt() {
        switch (in_.Byte() % 10) {
            case 0:
                return 0;
            case 1:
                return -1;
            case 2:
                return std::numeric_limits<std::int32_t>::min();
            case 3:
                return std::numeric_limits<std::int32_t>::max();
            case 4:
                return std::int32_t{1} << (in_.Byte() % 31);
            case 5:
                return static_cast<std::int32_t>(Word());
            case 6:
                return -static_cast<std::int32_t>(in_.Byte());
            default:
                return in_.Byte() % 40;  // most values small, so that commands get to their work
        }
    }
    float AnyFloat() {
        switch (in_.Byte() % 10) {
            case 0:
                return std::numeric_limits<float>::quiet_NaN();
            case 1:
                return std::numeric_limits<float>::infinity();
            case 2:
                return -std::numeric_limits<float>::infinity();
            case 3:
                return 1e30f;
            case 4:
                return -1e30f;
            case 5: {
                const std::uint32_t bits = Word();
                float value;
                std::memcpy(&value, &bits, sizeof value);
                return value;
            }
            case 6:
                return -static_cast<float>(in_.Byte()) / 8.0f;
            default:
                return static_cast<float>(in_.Byte()) / 8.0f;
        }
    }
    const char* Text() {
        if (hostNamed_) return "127.0.0.1";
        std::string text;
        switch (in_.Byte() % 7) {
            case 0:
                break;
            case 1:
                text = ScratchFile(in_.Text());
                return Keep(std::move(text));
            case 2: {
                const std::string_view unit = in_.Text();
                const std::size_t length = kLongTextStep * in_.Byte();
                for (std::size_t i = 0; i < length; ++i) text += unit.empty() ? 'a' : unit[i % unit.size()];
                break;
            }
            case 3:
                text = world_.EarlierText(in_.Byte());
                break;
            default:
                text = in_.Text();
                break;
        }
        return Keep(InsideScratch(std::move(text)));
    }
    float* Floats() {
        float* values = world_.FloatBuffer();
        for (std::size_t i = 0; i < 4; ++i) values[i] = Float();
        return values;
    }
    std::uintptr_t Handle() {
        const std::uint8_t choice = in_.Byte();
        switch (choice % 8) {
            case 0:
                return 0;
            case 1:
                return world_.MadeHandle(in_.Byte()) + (in_.Byte() % 5) * 4;
            case 2:
                return world_.UnknownAddress();
            case 3:
                return static_cast<std::uintptr_t>(Word()) << 32 | Word();
            default:
                return world_.MadeHandle(in_.Byte());
        }
    }

    // An argument of the type the entry takes.
    template <class T>
    T Next() {
        if constexpr (std::is_same_v<T, std::int32_t>)
            return Int();
        else if constexpr (std::is_same_v<T, float>)
            return Float();
        else if constexpr (std::is_same_v<T, double>)
            return Float();
        else if constexpr (std::is_same_v<T, const char*>)
            return Text();
        else if constexpr (std::is_same_v<T, float*>)
            return Floats();
        else if constexpr (std::is_same_v<T, std::uintptr_t>)
            return Handle();
        else if constexpr (std::is_same_v<T, char**>)
            return &textOut_;
        else
            static_assert(std::is_same_v<T, void>, "an argument kind the script cannot make");
    }

    void Finish() {
        if (textOut_ == nullptr) return;
        world_.KeepText(textOut_);
        Commands().Free(textOut_);
        textOut_ = nullptr;
    }

 private:
    std::uint32_t Word() {
        std::uint32_t word = 0;
        for (int i = 0; i < 4; ++i) word |= static_cast<std::uint32_t>(in_.Byte()) << (8 * i);
        return word;
    }
    const char* Keep(std::string text) {
        texts_.push_back(std::move(text));
        return texts_.back().c_str();
    }

    InputReader& in_;
    CallWorld& world_;
    const bool hostNamed_;
    const bool small_;
    std::deque<std::string> texts_;  // a deque, so that the texts handed out stay where they are
    char* textOut_ = nullptr;
};

// Calls the entry in `cell` as a function of type `Entry` with arguments from the source; a handle
// result joins the world's handles.
template <class Entry>
struct Caller;
template <class Result, class... Arguments>
struct Caller<Result (*)(Arguments...)> {
    static constexpr bool kTakesAddress = (std::is_same_v<Arguments, void*> || ...);
    static void Call([[maybe_unused]] std::uintptr_t cell, [[maybe_unused]] ArgumentSource& source,
                     [[maybe_unused]] CallWorld& world) {
        if constexpr (!kTakesAddress) {
            const auto entry = reinterpret_cast<Result (*)(Arguments...)>(cell);
            // Braces evaluate the arguments in order, so that an input means the same calls always.
            const std::tuple<Arguments...> arguments{source.Next<Arguments>()...};
            if constexpr (std::is_same_v<Result, std::uintptr_t>)
                world.AddHandle(std::apply(entry, arguments));
            else
                std::apply(entry, arguments);
            source.Finish();
        }
    }
};

struct Callable {
    std::uint32_t slot;
    const char* name;
    const char* family;
    void (*call)(std::uintptr_t, ArgumentSource&, CallWorld&);
    bool takesAddress;
};

constexpr Callable kBuilt[] = {
#define ORV_CALLABLE(slot, name, family, type) {slot, #name, #family, &Caller<type>::Call, Caller<type>::kTakesAddress},
    ORV_BUILT_COMMANDS(ORV_CALLABLE)
#undef ORV_CALLABLE
};

// The commands a script may call: built, taking no raw address (a program's own memory, which a
// command trusts by design), and not set aside in command_choice.cpp.
const std::vector<const Callable*>& Chosen() {
    static const std::vector<const Callable*> chosen = [] {
        std::vector<const Callable*> out;
        for (const Callable& c : kBuilt)
            if (!c.takesAddress && !IsSetAside(c.name)) out.push_back(&c);
        return out;
    }();
    return chosen;
}

// The command of that index (slot - 10), or when it is not chosen, the next chosen one after it.
const Callable& Pick(std::uint32_t index) {
    const std::vector<const Callable*>& chosen = Chosen();
    const auto next = std::lower_bound(chosen.begin(), chosen.end(), index + client::kFirstCommandSlot,
                                       [](const Callable* c, std::uint32_t slot) { return c->slot < slot; });
    return **(next == chosen.end() ? chosen.begin() : next);
}

}  // namespace
}  // namespace orv::fuzz

// The engine is made before the first input, so that its start-up does not count against the
// first input's time.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    orv::fuzz::SetUpEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orv::fuzz;
    CallWorld& world = StartWorld();
    InputReader in(data, size);
    try {
        for (int calls = 0; calls < kMostCalls && !in.Empty(); ++calls) {
            const std::uint32_t high = in.Byte();
            const Callable& command = Pick((high << 8 | in.Byte()) % orv::kCommandCount);
            ArgumentSource source(in, world, command.name, command.family);
            command.call(Commands().Cell(command.slot), source, world);
        }
    } catch (const orv::host::ProgramEndJump&) {
        // The program ended (a command ended it on purpose): the input ends here, as the run would.
    }
    EndWorld(world);
    return 0;
}
