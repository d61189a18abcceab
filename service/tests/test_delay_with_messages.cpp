/*
 * The tests pin down a wait that runs a piece of work round after round until the time is up or a
 * second callback reports that the program ends.
 */
#include "service/delay_with_messages.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(DelayWithMessages, RunsTheWaitingWorkUntilTheProgramEnds) {
    int runs = 0;
    // An hour's wait that the program's end cuts short after three rounds.
    svc::DelayWithMessages(3600 * 1000, [&runs] { ++runs; }, [&runs] { return runs == 3; });
    EXPECT_EQ(runs, 3);
}

TEST(DelayWithMessages, AnEndingProgramReturnsAtOnce) {
    int runs = 0;
    // The end is asked for before the first round, so the work does not run even once.
    svc::DelayWithMessages(3600 * 1000, [&runs] { ++runs; }, [] { return true; });
    EXPECT_EQ(runs, 0);
}

TEST(DelayWithMessages, WaitsAtLeastTheTimeAsked) {
    int runs = 0;
    // A steady clock, so that a change of the system time cannot distort the measurement.
    const auto start = std::chrono::steady_clock::now();
    svc::DelayWithMessages(60, [&runs] { ++runs; });
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
    EXPECT_GE(runs, 1);
    const int before = runs;
    // The count is compared with the value from before the call, because the first wait may have
    // run any number of rounds.
    svc::DelayWithMessages(0, [&runs] { ++runs; });
    EXPECT_EQ(runs, before) << "no time asked, no round";
    svc::DelayWithMessages(20);  // nothing to run
}

}  // namespace
