#pragma once
// Pipes and pseudo-terminals for tests of console input and output, and a bound program run on a
// terminal of its own.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/programs/run_program.h"

namespace orv::test {

// A pipe, for console input or output that is not a terminal.
struct Pipe {
    Pipe();
    ~Pipe();
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void CloseRead();
    void CloseWrite();
    // Writes all the bytes to the write end.
    void Put(std::string_view bytes) const;
    // What has arrived at the read end so far, without waiting.
    std::string Take() const;

    int read = -1;
    int write = -1;
};

// A pseudo-terminal pair: the test types on the master side and reads what was written to the
// terminal; code under test reads and writes the slave side as its terminal.
class PseudoTerminal {
 public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int master() const { return master_; }
    int slave() const { return slave_; }
    // Types the bytes, as a user at the terminal would.
    void Type(std::string_view bytes);
    // Reads what the terminal shows until `text` is among it (true) or `milliseconds` passed (false).
    bool WaitFor(std::string_view text, int milliseconds = 20000);
    // Everything read from the terminal so far.
    const std::string& Shown() const { return shown_; }
    // Whether the slave side is in raw key mode (no line editing, no echo).
    bool InRawMode() const;
    // Closes the master side: the terminal hangs up.
    void HangUp();
    // Closes the slave side (when the code under test has its own copy).
    void CloseSlave();

 private:
    int master_ = -1;
    int slave_ = -1;
    std::string shown_;
};

// A bound program run on a pseudo-terminal of its own, in `folder` (its working folder, TMPDIR and
// XDG_RUNTIME_DIR): the terminal is its standard input and output and its controlling terminal, so
// that closing the terminal hangs the program up. Standard error goes to a file.
class TerminalProgram {
 public:
    TerminalProgram(const std::string& executable, const std::filesystem::path& folder);
    ~TerminalProgram();

    PseudoTerminal& terminal() { return terminal_; }
    // Waits for the program's end (at most 30 seconds, then it is killed) and collects its exit
    // code and standard error; what it showed is in terminal().Shown().
    ProgramRun Finish();

 private:
    PseudoTerminal terminal_;
    std::filesystem::path errFile_;
    pid_t pid_ = -1;
};

}  // namespace orv::test
