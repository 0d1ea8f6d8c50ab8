/*
 * Writes each message box as one line to standard error and returns an answer at once, without
 * opening a window or waiting for a person. Answers queued beforehand are used up in order, one
 * per box; with none left, the box's first button is the answer. The queue and the record of the
 * last box are shared by all threads under one mutex.
 */
#include "platform/win/message_box.h"

#include <deque>
#include <mutex>
#include <string>
#include <unistd.h>

namespace orv::win {
namespace {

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

ButtonSet Buttons(unsigned type) {
    // The low four bits choose the buttons and the next four the icon: 0x24 splits into 4 and
    // 0x20. An unknown set counts as a plain OK.
    switch (type & 0xF) {
        case MB_OKCANCEL: return {"OK|Cancel", IDOK};
        case MB_ABORTRETRYIGNORE: return {"Abort|Retry|Ignore", IDABORT};
        case MB_YESNOCANCEL: return {"Yes|No|Cancel", IDYES};
        case MB_YESNO: return {"Yes|No", IDYES};
        case MB_RETRYCANCEL: return {"Retry|Cancel", IDRETRY};
        default: return {"OK", IDOK};
    }
}

const char* Icon(unsigned type) {
    switch (type & 0xF0) {
        case MB_ICONERROR: return "error";
        case MB_ICONQUESTION: return "question";
        case MB_ICONWARNING: return "warning";
        case MB_ICONINFORMATION: return "information";
        default: return "none";
    }
}

}  // namespace

int MessageBoxA(HWND owner, const char* text, const char* caption, unsigned type) {
    ButtonSet buttons = Buttons(type);
    std::string line = "[MessageBox] caption=\"";
    line += caption ? caption : "";
    line += "\" icon=";
    line += Icon(type);
    line += " buttons=";
    line += buttons.names;
    line += " text=\"";
    // Line breaks are shown escaped so that one box stays one line.
    for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '\n') line += "\\n";
        else if (*p == '\r') line += "\\r";
        else line += *p;
    }
    line += "\"\n";
    // One write, so that boxes from several threads never interleave.
    for (size_t done = 0; done < line.size();) {
        ssize_t n = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
        // A write may take only part of the line, so the loop goes on from there; on failure the
        // rest is dropped and the box is still answered.
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    std::lock_guard<std::mutex> lock(AnswerMutex());
    LastShown() = {owner, type};
    if (QueuedAnswers().empty()) return buttons.first;
    // Returned as queued, even if the box has no such button.
    int answer = QueuedAnswers().front();
    QueuedAnswers().pop_front();
    return answer;
}

void QueueMessageBoxAnswer(int answer) {
    std::lock_guard<std::mutex> lock(AnswerMutex());
    QueuedAnswers().push_back(answer);
}

void ClearMessageBoxAnswers() {
    std::lock_guard<std::mutex> lock(AnswerMutex());
    // The record of the last box stays.
    QueuedAnswers().clear();
}

ShownMessageBox LastMessageBox() {
    std::lock_guard<std::mutex> lock(AnswerMutex());
    return LastShown();
}

}  // namespace orv::win
