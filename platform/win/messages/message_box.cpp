/*
 * Writes each box to standard error first, then settles its answer: a queued one, else the choice
 * made in a modal window when a person is at the display, else the first button of the set. One
 * table gives both the printed button names and that first button, so the two agree. The queued
 * answers and the record of the last box share one mutex; writing the line takes no lock, which
 * lets a signal handler do it.
 */
#include "platform/win/messages/message_box.h"

#include <unistd.h>

#include <cstddef>
#include <deque>
#include <mutex>

#include "platform/win/dialogs/message_box_window.h"
#include "platform/win/messages/display_ports.h"

namespace orv::platform::win {
namespace {

// Guards both QueuedAnswers and LastShown; hold it while using the reference that either returns.
std::mutex& AnswerMutex() {
    static std::mutex m;
    return m;
}

std::deque<int>& QueuedAnswers() {
    static std::deque<int> q;
    return q;
}

ShownMessageBox& LastShown() {
    static ShownMessageBox last;
    return last;
}

struct ButtonSet {
    const char* names;
    int first;
};

// Only the low 4 bits choose the set: type 0x34 gives 4, so "Yes|No" with IDYES first, while Icon
// reads its 0x30 as "warning". An unlisted value counts as a plain OK box.
ButtonSet Buttons(unsigned type) {
    switch (type & 0xF) {
        case MB_OKCANCEL:
            return {"OK|Cancel", IDOK};
        case MB_ABORTRETRYIGNORE:
            return {"Abort|Retry|Ignore", IDABORT};
        case MB_YESNOCANCEL:
            return {"Yes|No|Cancel", IDYES};
        case MB_YESNO:
            return {"Yes|No", IDYES};
        case MB_RETRYCANCEL:
            return {"Retry|Cancel", IDRETRY};
        default:
            return {"OK", IDOK};
    }
}

const char* Icon(unsigned type) {
    switch (type & 0xF0) {
        case MB_ICONERROR:
            return "error";
        case MB_ICONQUESTION:
            return "question";
        case MB_ICONWARNING:
            return "warning";
        case MB_ICONINFORMATION:
            return "information";
        default:
            return "none";
    }
}

// Collects a line in a fixed buffer and writes it to standard error in as few writes as possible.
// Uses only async-signal-safe calls, so fault reports can show a box from a signal handler.
class StderrLine {
 public:
    void Add(const char* text) {
        for (const char* p = text ? text : ""; *p; ++p) Put(*p);
    }
    // Flushing before the store keeps the index inside the buffer, so a line over 1024 bytes goes
    // out in several writes.
    void Put(char c) {
        if (used_ == sizeof buffer_) Flush();
        buffer_[used_++] = c;
    }
    void Flush() {
        for (std::size_t done = 0; done < used_;) {
            // A write may take only part of the bytes, so the loop resumes after those written; an
            // error drops the rest rather than looping on it.
            ssize_t n = ::write(STDERR_FILENO, buffer_ + done, used_ - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        used_ = 0;
    }

 private:
    char buffer_[1024];
    std::size_t used_ = 0;
};

}  // namespace

void WriteMessageBoxLine(const char* text, const char* caption, unsigned type) {
    StderrLine line;
    line.Add("[MessageBox] caption=\"");
    line.Add(caption);
    line.Add("\" icon=");
    line.Add(Icon(type));
    line.Add(" buttons=");
    line.Add(Buttons(type).names);
    line.Add(" text=\"");
    // Line breaks are shown escaped so that one box stays one line.
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '\n')
            line.Add("\\n");
        else if (*p == '\r')
            line.Add("\\r");
        else
            line.Put(*p);
    }
    line.Add("\"\n");
    line.Flush();
}

int MessageBoxA(HWND owner, const char* text, const char* caption, unsigned type) {
    WriteMessageBoxLine(text, caption, type);
    {
        std::lock_guard<std::mutex> lock(AnswerMutex());
        // Recorded before an answer is sought, so LastMessageBox also reports boxes that a queued
        // answer settles.
        LastShown() = {owner, type};
        if (!QueuedAnswers().empty()) {
            // Answers are used up oldest first, one per box, and are not checked against the
            // buttons the box offers.
            const int answer = QueuedAnswers().front();
            QueuedAnswers().pop_front();
            return answer;
        }
    }
    // Reached with the mutex released, so a box left open does not block other threads' boxes or a
    // further box on this thread.
    if (GetDisplayPorts().interactive()) return RunMessageBoxWindow(owner, text, caption, type);
    return Buttons(type).first;
}

void QueueMessageBoxAnswer(int answer) {
    std::lock_guard<std::mutex> lock(AnswerMutex());
    QueuedAnswers().push_back(answer);
}

void ClearMessageBoxAnswers() {
    std::lock_guard<std::mutex> lock(AnswerMutex());
    QueuedAnswers().clear();
}

ShownMessageBox LastMessageBox() {
    std::lock_guard<std::mutex> lock(AnswerMutex());
    return LastShown();
}

}  // namespace orv::platform::win
