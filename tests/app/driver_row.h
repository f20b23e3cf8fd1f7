#pragma once

// The tests of the program on X11 run once on each of Mesa's drivers, one row of the driver
// table each. Every row first checks that its driver is the one drawing: Mesa falls back to
// llvmpipe silently when an override names a driver it cannot load.
#include "tests/support/gl_driver.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <tuple>

inline const GlDriver& driver_of(const GlDriver& driver) {
    return driver;
}
// A row of the driver table crossed with the cases of another table: the driver comes first.
template <typename... Case> const GlDriver& driver_of(const std::tuple<GlDriver, Case...>& row) {
    return std::get<0>(row);
}

template <typename Row = GlDriver> class DriverRowTest : public ::testing::TestWithParam<Row> {
  protected:
    const GlDriver& driver() const { return driver_of(this->GetParam()); }

    // Starts the program with the options on this row's driver, waits for its window and its
    // start-up lines, and checks their Renderer line.
    void start(ProgramRun::Options options) {
        options.argv = {QUILLMOSS_BINARY};
        options.setEnv.insert(options.setEnv.end(), driver().env.begin(), driver().env.end());
        run = std::make_unique<ProgramRun>(options);
        ASSERT_FALSE(run->window().empty())
            << "no window appeared; stderr: " << run->process().stderr_text();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::regex_search(run->process().stdout_text(), std::regex(startupLinesPattern)) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const std::string renderer = renderer_line(run->process().stdout_text());
        ASSERT_TRUE(std::regex_match(renderer, std::regex(driver().rendererPattern)))
            << "not on " << driver().name << ": the Renderer line is \"" << renderer << "\"";
    }

    std::unique_ptr<ProgramRun> run;
};

inline std::string driver_row_name(const ::testing::TestParamInfo<GlDriver>& info) {
    return info.param.name;
}
