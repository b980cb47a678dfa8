#pragma once

#include <chrono>

#include "QelLibrary/QelDomain/Deadline.h"

namespace TestSupport
{
// A clock for deadlines in unit tests: the steady clock plus whatever the test has moved it on by, so a
// budget is used up when the test says so instead of by sleeping, while a real wait on such a deadline still
// ends. Give `ManualClock::Now` to Deadline::After or Deadline::FromTestTimeout; a ManualClock object sets
// the clock back when it goes.
class ManualClock
{
public:
    ManualClock() { s_offset = {}; }
    ~ManualClock() { s_offset = {}; }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    static QelLibrary::QelDomain::Deadline::Clock::time_point Now()
    {
        return QelLibrary::QelDomain::Deadline::Clock::now() + s_offset;
    }
    static void Advance(std::chrono::milliseconds step) { s_offset += step; }

private:
    inline static QelLibrary::QelDomain::Deadline::Clock::duration s_offset{};
};
}  // namespace TestSupport
