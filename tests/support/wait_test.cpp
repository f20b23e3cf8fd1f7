// A limit gives a thing the idle machine's time times the tasks per processor, where there are
// more tasks than processors, and says so when it runs out.
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

struct LimitCase {
    const char* name;
    MachineLoad load;
    std::chrono::milliseconds scaled;
};

std::ostream& operator<<(std::ostream& out, const LimitCase& c) {
    return out << c.name;
}

// Each expected span is worked from 10 s: 45 tasks on 15 processors make 3 each, hence 30 s, and 9
// on 2 make 4.5, hence 45 s. 14 on 15 is under one each and leaves 10 s.
const LimitCase limitCases[] = {
    {"IdleMachine", {0.0, 15}, 10s},
    {"FewerTasksThanProcessors", {14.0, 15}, 10s},
    {"ThreeTasksAProcessor", {45.0, 15}, 30s},
    {"TwoProcessorsOfMany", {9.0, 2}, 45s},
};

class LimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(LimitTest, ScalesByTheTasksPerProcessorAndSaysSoWhenItRunsOut) {
    const Limit limit(10s, GetParam().load);
    EXPECT_EQ(limit.duration(), GetParam().scaled);
    const std::string said = limit.ran_out("the window");
    // The literals are wrapped because a braced list in a range-for needs elements of a single
    // type.
    for (const std::string& part :
         {"waited " + std::to_string(GetParam().scaled.count() / 1000) + " s for the window",
          std::string("10 s for an idle machine"),
          " on " + std::to_string(GetParam().load.processors) + " processors",
          std::string("the machine may be loaded")}) {
        EXPECT_NE(said.find(part), std::string::npos) << "no \"" << part << "\" in: " << said;
    }
}

INSTANTIATE_TEST_SUITE_P(Loads, LimitTest, testing::ValuesIn(limitCases),
                         [](const testing::TestParamInfo<LimitCase>& info) {
                             // The name becomes part of the test's name, so it must be unique and
                             // free of spaces.
                             return std::string(info.param.name);
                         });

TEST(WaitUntil, GivesUpAtItsLimitAndHoldsAsSoonAsTheConditionDoes) {
    int asked = 0;
    // The load is given outright, so the machine's real one cannot stretch these limits.
    EXPECT_TRUE(wait_until([&] { return ++asked == 3; }, Limit(10s, {0.0, 1}), 1ms));
    EXPECT_EQ(asked, 3);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(wait_until([] { return false; }, Limit(50ms, {0.0, 1}), 1ms));
    // Only the lower bound is checked, since a busy machine may wake the sleeping thread late.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
}

} // namespace
