# shellcheck shell=bash
# One EXIT trap for a script and every library it sources; source this file. Each adds what
# must be undone when the script ends with at_exit FUNCTION, rather than setting a trap of its
# own that would replace the others'. At exit they all run, the last added first.
if [ -z "${at_exit_functions+set}" ]; then
    at_exit_functions=()
    run_at_exit() {
        local function
        for function in "${at_exit_functions[@]}"; do
            "$function" || true
        done
    }
    trap run_at_exit EXIT
fi

at_exit() {
    at_exit_functions=("$1" "${at_exit_functions[@]}")
}
