// Clocks for the roll-call tests, in place of the real ones: the monotonic clock moves only when a
// test moves it (or by a second at every reading, for tests that press "Next" as fast as they can),
// and the calendar stands still at a time the test chose.
#pragma once

#include "app/roll_call_callbacks.h"

#include <chrono>
#include <ctime>

namespace test_clocks {

inline SteadyTime steady{};
inline std::time_t calendar = 1797325203;  // 2026-12-15T09:00:03Z

inline SteadyTime standingSteady() {
    return steady;
}

inline SteadyTime tickingSteady() {
    steady += std::chrono::seconds(1);
    return steady;
}

inline std::time_t standingCalendar() {
    return calendar;
}

inline void wait(std::chrono::milliseconds span) {
    steady += span;
}

// Puts the clocks in place; ticking: a second passes at every reading of the monotonic clock.
inline void install(bool ticking) {
    steadyNow = ticking ? tickingSteady : standingSteady;
    calendarNow = standingCalendar;
}

}  // namespace test_clocks
