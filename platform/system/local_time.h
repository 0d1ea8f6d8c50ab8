#pragma once

// The wall clock in the machine's local time, to the second. Tests replace it with a fixed time.
namespace orv::platform::system {

struct LocalTime {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    int hour = 0;   // 0 to 23
    int minute = 0;
    int second = 0;  // 0 to 60 (a leap second)
};

// The current local time, or the test's time while one is set.
LocalTime GetLocalTime();

// Every reading gives `time` from now on, until UseRealLocalTime.
void UseTestLocalTime(const LocalTime& time);
void UseRealLocalTime();

}  // namespace orv::platform::system
