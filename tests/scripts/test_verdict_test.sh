#!/usr/bin/env bash
# The verdict that scripts/test ends with, over results that this system's CTest writes: one
# line for each failing test of each run, then the sums of all runs, and a status that fails
# when any test failed or a run left no results.
#
#   test_verdict_test.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/lib.sh"
verdict="$1/scripts/lib/test-verdict"

# A project with a test of every outcome that CTest knows, run as CTest runs the suite.
mkdir "$scratch/project"
cat >"$scratch/project/CMakeLists.txt" <<'EOF'
cmake_minimum_required(VERSION 3.20)
project(outcomes NONE)
enable_testing()
add_test(NAME passes COMMAND true)
add_test(NAME fails COMMAND false)
add_test(NAME "skips <by> & \"code\"" COMMAND sh -c "exit 77")
set_tests_properties("skips <by> & \"code\"" PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME skips_by_pattern COMMAND echo "[  SKIPPED ] not here")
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
cmake -S "$scratch/project" -B "$scratch/build" -G Ninja >/dev/null
(cd "$scratch/build" && ctest -j 4 --output-junit "$scratch/mixed.xml" >/dev/null 2>&1) || true
(cd "$scratch/build" && ctest -R '^passes$' --output-junit "$scratch/passing.xml" >/dev/null)

status=0
"$verdict" "the first run=$scratch/mixed.xml" "the second run=$scratch/passing.xml" \
    "the third run=$scratch/absent.xml" >"$scratch/said" || status=$?
diff -u - "$scratch/said" <<'EOF' || fail "the verdict differs from the lines above"
failed in the first run: fails
failed in the first run: times_out
failed in the first run: has_no_program
failed in the first run: sets_up
failed in the first run: needs_what_failed
no results from the third run
2 passed, 5 failed, 3 skipped
EOF
[ "$status" -eq 1 ] || fail "failures gave status $status, not 1"
echo "failures: each named, summed over the runs, status 1"

"$verdict" "one run=$scratch/passing.xml" "another=$scratch/passing.xml" >"$scratch/said" ||
    fail "all passing gave status $?"
[ "$(cat "$scratch/said")" = "2 passed, 0 failed, 0 skipped" ] ||
    fail "all passing: $(cat "$scratch/said")"
echo "all passing: one line, status 0"
