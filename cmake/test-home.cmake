# The home of the tests. The programs that they start (browsers, compositors, window managers,
# wine, the builds) keep their settings, caches and data in the folders that HOME and the XDG
# variables name: every test of this tree gets a home of its own in the tree, test-home, with
# those folders in it, and no session bus of the user's, so that running the tests leaves
# nothing outside the build tree. CTest runs the script written here before its first test, in
# its own process, whose environment every test inherits.
set(QUILLMOSS_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
file(WRITE ${CMAKE_BINARY_DIR}/test-home.cmake "\
set(ENV{HOME} [[${QUILLMOSS_TEST_HOME}]])
set(ENV{XDG_CONFIG_HOME} [[${QUILLMOSS_TEST_HOME}/.config]])
set(ENV{XDG_CACHE_HOME} [[${QUILLMOSS_TEST_HOME}/.cache]])
set(ENV{XDG_DATA_HOME} [[${QUILLMOSS_TEST_HOME}/.local/share]])
set(ENV{XDG_STATE_HOME} [[${QUILLMOSS_TEST_HOME}/.local/state]])
unset(ENV{DBUS_SESSION_BUS_ADDRESS})
file(MAKE_DIRECTORY [[${QUILLMOSS_TEST_HOME}]])
")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_BINARY_DIR}/test-home.cmake)
