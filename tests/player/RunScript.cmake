# Runs one automation script off-screen on a fresh data directory (a new phone each time), so
# that sign-in makes a new account and the starter character is still to be claimed.
#   cmake -DZEPHON=<program> -DSCRIPT=<file> -DDATA_DIR=<dir> -DSHOTS=<dir> [-DPROFILE=prototype] [-DSEED=n] -P RunScript.cmake
file(REMOVE_RECURSE "${DATA_DIR}" "${SHOTS}")
set(profile_args)
if(PROFILE)
  set(profile_args --profile ${PROFILE})
endif()
if(SEED)
  list(APPEND profile_args --seed ${SEED})
endif()
execute_process(
  COMMAND "${ZEPHON}" --offscreen ${profile_args} --data-dir "${DATA_DIR}" --script "${SCRIPT}" --screenshot-dir "${SHOTS}"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zephon stopped with exit code ${rc} on ${SCRIPT}")
endif()
