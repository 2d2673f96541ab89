# --prototype plays the prototype arena to its banner and back to its title screen.
execute_process(COMMAND ${RUNNER} --prototype --seed 4 OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the prototype run exited with ${rc}:\n${out}\n${err}")
endif()
if(NOT out MATCHES "<color=(green>WIN|red>LOSE)</color>.*Result: the prototype match was played")
  message(FATAL_ERROR "the prototype run ended on no result:\n${out}")
endif()
