#include "host/faults/fatal_report.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/app/lifecycle/program_end.h"
#include "host/binding/command_validation.h"
#include "host/faults/debug_error.h"
#include "host/image/program_image.h"
#include "platform/signals/fault_signals.h"

namespace orv::host {
namespace {

std::atomic<bool> g_reporting{false};

// A bounded text builder that calls nothing but memcpy, usable in a signal handler.
class TextBuilder {
 public:
    TextBuilder(char* out, unsigned room) : out_(out), room_(room) {
        if (room_) out_[0] = 0;
    }
    TextBuilder& Add(const char* text) {
        for (const char* p = text ? text : ""; *p && used_ + 1 < room_; ++p) out_[used_++] = *p;
        if (room_) out_[used_] = 0;
        return *this;
    }
    TextBuilder& AddUnsigned(unsigned long value) {
        char digits[24];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value);
        char text[24];
        for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
        text[n] = 0;
        return Add(text);
    }
    unsigned size() const { return used_; }

 private:
    char* out_;
    unsigned room_;
    unsigned used_ = 0;
};

}  // namespace

bool BeginFatalReport() { return !g_reporting.exchange(true); }

void ComposeFatalMessage(char* out, unsigned room) {
    TextBuilder text(out, room);
    const char* command = CurrentCommandName;
    if (!command) {
        text.Add("Memory Exception");
        return;
    }
    const char* type = InvalidHandleTypeName;
    text.Add("Error: ");
    if (type)
        text.Add("Invalid ").Add(type).Add(" handle in function ");
    else
        text.Add("Internal engine failure in function ");
    text.Add(command);
}

bool WriteErrorChannelLine(const char* message, bool signalSafe) {
    const BoundProgram& program = GetBoundProgram();
    if (!program.errorChannel) return false;
    const char* errorText = reinterpret_cast<const char*>(*program.errorTextCell);
    // Until compiled code stores a file name, the cell still holds what the image put there at
    // bind time (the channel path's offset), which is no text.
    std::uintptr_t sourceCell = *program.sourceFileCell;
    const char* sourceFile =
        sourceCell != program.bindTimeSourceFile ? reinterpret_cast<const char*>(sourceCell) : nullptr;
    char line[2048];
    TextBuilder text(line, sizeof line);
    text.Add(errorText ? errorText : message)
        .Add("|")
        .Add(sourceFile)
        .Add("|")
        .AddUnsigned(*program.lineCell)
        .Add("\n");
    if (signalSafe) {
        platform::signals::WriteUnbuffered(program.errorChannel, line, text.size());
    } else {
        std::fwrite(line, 1, text.size(), program.errorChannel);
        std::fflush(program.errorChannel);
    }
    return true;
}

void ReportFatalError(const char* message) {
    if (WriteErrorChannelLine(message, false))
        EndProgram(true);
    else
        ShowDebugErrorAndEnd(message);
}

void RaiseEngineError(int) {
    // A failed strict check reports directly instead of raising a fault: the message is the same,
    // and the type name was recorded before the handle was looked at.
    if (BeginFatalReport()) {
        char message[512];
        ComposeFatalMessage(message, sizeof message);
        ReportFatalError(message);
    }
    std::_Exit(0);
}

}  // namespace orv::host
