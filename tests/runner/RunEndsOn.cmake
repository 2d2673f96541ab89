# Each headless mode plays to its end and says so on its last line.
execute_process(COMMAND ${RUNNER} --mode ${MODE} --seed 5 OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "--mode ${MODE} exited with ${rc}:\n${out}\n${err}")
endif()
if(NOT out MATCHES "${EXPECT}")
  message(FATAL_ERROR "--mode ${MODE} did not show '${EXPECT}':\n${out}")
endif()
