#pragma once
// The local time and date as GetTime and GetDate write them.
#include <string>

#include "platform/system/local_time.h"

namespace orv::services {

// Hours, minutes and seconds, two digits each, joined by ":" ("07:03:09").
std::string FormatTimeText(const platform::system::LocalTime& time);
// The day without a leading zero, the month's three capital letters and the year ("5 MAR 2011").
std::string FormatDateText(const platform::system::LocalTime& time);

}  // namespace orv::services
