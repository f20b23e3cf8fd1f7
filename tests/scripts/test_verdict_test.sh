#!/usr/bin/env bash
# The verdict that scripts/test ends with, over results that this system's CTest writes, and
# lists of expected skips made for them: one line for each failing test, each skip that no list
# expects, each listed test that did not skip and each run that ran short, then the sums of all
# runs, and a status that fails on any of those lines.
#
#   test_verdict_test.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
verdict="$1/scripts/lib/test-verdict"

# A project with a test of every outcome that CTest knows, and of skips as GoogleTest and
# lib.sh's skip() report them, run as CTest runs the suite.
mkdir "$scratch/mixed"
cat >"$scratch/mixed/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.20)
project(outcomes NONE)
enable_testing()
add_test(NAME passes COMMAND true)
add_test(NAME fails COMMAND false)
add_test(NAME "skips <by> & \"code\"" COMMAND sh -c "echo 'SKIP: no <thing> & no other'; exit 77")
set_tests_properties("skips <by> & \"code\"" PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME skips_by_pattern
    COMMAND printf "%s\\n" "[ RUN      ] A.B" "a_test.cpp:12: Skipped" "the row's reason" ""
        "[  SKIPPED ] A.B (0 ms)")
set_tests_properties(skips_by_pattern PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
add_test(NAME disabled COMMAND true)
set_tests_properties(disabled PROPERTIES DISABLED ON)
add_test(NAME times_out COMMAND sleep 10)
set_tests_properties(times_out PROPERTIES TIMEOUT 1)
add_test(NAME has_no_program COMMAND /nonexistent/program)
add_test(NAME sets_up COMMAND false)
set_tests_properties(sets_up PROPERTIES FIXTURES_SETUP things)
add_test(NAME needs_what_failed COMMAND true)
set_tests_properties(needs_what_failed PROPERTIES FIXTURES_REQUIRED things)
EOF
cmake -S "$scratch/mixed" -B "$scratch/mixed-build" -G Ninja >/dev/null
(cd "$scratch/mixed-build" && ctest -j 4 --output-junit ctest-results.xml >/dev/null 2>&1) || true

# A project whose one skip is expected where the BMP test suite that it was configured with is
# absent, configured once with a suite and once without.
mkdir "$scratch/clean" "$scratch/suite"
cat >"$scratch/clean/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.20)
project(clean NONE)
enable_testing()
set(QUILLMOSS_BMP_SUITE_DIR "" CACHE PATH "the BMP test suite")
add_test(NAME passes COMMAND true)
add_test(NAME reads_the_suite
    COMMAND sh -c "[ -d '${QUILLMOSS_BMP_SUITE_DIR}' ] || { echo 'SKIP: no suite'; exit 77; }")
set_tests_properties(reads_the_suite PROPERTIES SKIP_RETURN_CODE 77)
EOF
for suite in with:"$scratch/suite" without:"$scratch/absent"; do
    build="$scratch/clean-${suite%%:*}"
    cmake -S "$scratch/clean" -B "$build" -G Ninja -DQUILLMOSS_BMP_SUITE_DIR="${suite#*:}" \
        >/dev/null
    (cd "$build" && ctest --output-junit ctest-results.xml >/dev/null 2>&1) || true
done

# The lists: each file applies where the facts of its name hold, here the tree and Debian 12.
mkdir "$scratch/lists"
printf 'ID=debian\nVERSION_ID="12"\n' >"$scratch/os-release"
cat >"$scratch/lists/mixed" <<'EOF'
# turned off
# on purpose
disabled

# its code
skips <by> & "code"
# to be run
passes
# went away
gone
EOF
printf '# a reason on Debian 13 alone\nskips_by_pattern\n' >"$scratch/lists/mixed.debian-13"
printf '# nothing to read\nreads_the_suite\n' >"$scratch/lists/clean.no-bmp-suite"
judge() {
    local status=0
    "$verdict" --lists "$scratch/lists" --os-release "$scratch/os-release" "$@" \
        >"$scratch/said" || status=$?
    echo "$status"
}
expect_said() {
    diff -u - "$scratch/said" || fail "$1: the verdict differs from the lines above"
}

[ "$(judge mixed="$scratch/mixed-build" clean="$scratch/clean-without" \
    absent="$scratch/nothing")" -eq 1 ] || fail "the mixed runs: status 0"
expect_said "the mixed runs" <<'EOF'
failed in mixed: fails
skipped in mixed on debian-12, and no list expects it: skips_by_pattern: the row's reason
failed in mixed: times_out: CTest ended it at its limit of 1 s for one test, its own limits not having run out; it may hang, or the machine may be loaded
failed in mixed: has_no_program
failed in mixed: sets_up
failed in mixed: needs_what_failed
listed in mixed but not run in mixed: gone: went away
listed in mixed but passed in mixed: passes: to be run
no results from absent
2 passed, 5 failed, 4 skipped
EOF
echo "mixed runs: failures, an unexpected skip with its reason and stale entries named, status 1"

# The suite taken away while the tests ran, and back for the verdict.
rmdir "$scratch/suite"
(cd "$scratch/clean-with" && ctest --output-junit ctest-results.xml >/dev/null 2>&1) || true
mkdir "$scratch/suite"
[ "$(judge clean="$scratch/clean-without" clean="$scratch/clean-with")" -eq 1 ] ||
    fail "a skip where the BMP test suite is: status 0"
expect_said "the BMP test suite" <<'EOF'
skipped in clean on debian-12, and no list expects it: reads_the_suite: no suite
2 passed, 0 failed, 2 skipped
EOF
echo "the BMP test suite: its skip expected only where it is absent"

[ "$(judge clean="$scratch/clean-without")" -eq 0 ] || fail "a clean run: status 1"
expect_said "a clean run" <<'EOF'
1 passed, 0 failed, 1 skipped
EOF
echo "a clean run: its expected skip, one line, status 0"

# Runs short of their trees: no test in the results, or only skips, or fewer than registered.
(cd "$scratch/clean-with" && ctest -R "^none$" --output-junit ctest-results.xml >/dev/null 2>&1)
(cd "$scratch/clean-without" && ctest -R suite --output-junit ctest-results.xml >/dev/null)
(cd "$scratch/mixed-build" && ctest -R '^passes$' --output-junit ctest-results.xml >/dev/null)
[ "$(judge clean="$scratch/clean-with" clean="$scratch/clean-without" \
    mixed="$scratch/mixed-build")" -eq 1 ] || fail "short runs: status 0"
expect_said "short runs" <<'EOF'
no test executed in clean
no test executed in clean
listed in mixed but not run in mixed: disabled: turned off on purpose
listed in mixed but not run in mixed: gone: went away
listed in mixed but not run in mixed: skips <by> & "code": its code
listed in mixed but passed in mixed: passes: to be run
mixed ran 1 of the 9 tests that it registers
1 passed, 0 failed, 1 skipped
EOF
echo "short runs: no test, only skips and fewer than registered each named, status 1"

printf 'passes\n' >"$scratch/lists/clean"
[ "$(judge clean="$scratch/clean-without")" -eq 1 ] || fail "an entry without a reason: status 0"
grep -qx "a test without a reason in clean:1 of $scratch/lists: passes" "$scratch/said" ||
    fail "an entry without a reason: $(cat "$scratch/said")"
echo "an entry without a reason: named with its line, status 1"
