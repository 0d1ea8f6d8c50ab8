#pragma once
// Polls an answer that a loaded machine may delay (a GPU query, a device's result) until it is no
// longer the pending value or a deadline passes, so that a test waits by time, not by a number of
// polls that a busy machine can use up.
#include <chrono>

namespace orv::test {

template <typename Poll, typename Answer>
Answer PollUntilAnswered(Poll&& poll, Answer pending, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    Answer answer = poll();
    while (answer == pending && std::chrono::steady_clock::now() < deadline) answer = poll();
    return answer;
}

}  // namespace orv::test
