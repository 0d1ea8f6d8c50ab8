/*
 * Formats a local time structure as text in fixed local buffers, with month names from a table.
 */
#include "services/system/time_texts.h"

#include <cstdio>

namespace orv::services {
namespace {

constexpr const char* kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

}  // namespace

std::string FormatTimeText(const platform::system::LocalTime& time) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour, time.minute, time.second);
    return text;
}

std::string FormatDateText(const platform::system::LocalTime& time) {
    // A month outside 1..12 counts as 1, which keeps month - 1 inside kMonths: 13 gives "JAN".
    const int month = time.month >= 1 && time.month <= 12 ? time.month : 1;
    char text[48];
    std::snprintf(text, sizeof text, "%d %s %d", time.day, kMonths[month - 1], time.year);
    return text;
}

}  // namespace orv::services
