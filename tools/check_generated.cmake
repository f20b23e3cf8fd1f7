# Runs the picture generator and fails unless its output is byte for byte the committed file.
# Expects GENERATOR, OUTPUT and EXPECTED, and EMULATOR (may be empty) to run the generator with.
execute_process(COMMAND ${EMULATOR} ${GENERATOR} ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${GENERATOR} failed: ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${EXPECTED}
    RESULT_VARIABLE different)
if(different)
    message(FATAL_ERROR "${EXPECTED} is not what ${GENERATOR} paints; regenerate it")
endif()
