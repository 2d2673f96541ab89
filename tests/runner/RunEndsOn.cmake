# One headless run (the runner with ARGS, a space-separated list) plays to its end: it exits
# cleanly and its output matches EXPECT.
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND ${RUNNER} ${args} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the run '${ARGS}' exited with ${rc}:\n${out}\n${err}")
endif()
if(NOT out MATCHES "${EXPECT}")
  message(FATAL_ERROR "the run '${ARGS}' did not show '${EXPECT}':\n${out}")
endif()
