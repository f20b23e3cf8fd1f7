#pragma once

// The tests of the native program on X11 that run once on each of Mesa's drivers, one row of
// the driver table each, alone or crossed with the cases of another table.
#include "tests/app/program_build.h"
#include "tests/support/gl_driver.h"
#include "tests/support/program_run.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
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

    // Starts the native program with the options on this row's driver, as start_program does.
    void start(const ProgramRun::Options& options) {
        start_program(native_build(driver()), options, run);
    }

    std::unique_ptr<ProgramRun> run;
};

inline std::string driver_row_name(const ::testing::TestParamInfo<GlDriver>& info) {
    return info.param.name;
}
