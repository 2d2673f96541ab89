# Runs one automation script off-screen on a fresh data directory (a new phone each time), so
# that sign-in makes a new account and the starter character is still to be claimed.
#   cmake -DZEPHON=<program> -DSCRIPT=<file> -DDATA_DIR=<dir> -DSHOTS=<dir> [-DPROFILE=prototype] [-DSEED=n]
#         [-DSIZE=<width>x<height>] -P RunScript.cmake
file(REMOVE_RECURSE "${DATA_DIR}" "${SHOTS}")
set(extra_args)
if(PROFILE)
  list(APPEND extra_args --profile ${PROFILE})
endif()
if(SIZE)
  string(REPLACE "x" ";" size_parts "${SIZE}")
  list(GET size_parts 0 width)
  list(GET size_parts 1 height)
  list(APPEND extra_args --width ${width} --height ${height})
endif()
if(SEED)
  list(APPEND extra_args --seed ${SEED})
endif()
execute_process(
  COMMAND "${ZEPHON}" --offscreen ${extra_args} --data-dir "${DATA_DIR}" --script "${SCRIPT}" --screenshot-dir "${SHOTS}"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zephon stopped with exit code ${rc} on ${SCRIPT}")
endif()
# A photo taken in a script is a real PNG in the data folder's photos.
if(SCRIPT MATCHES "photo_(mode|studio)")
  file(GLOB photos "${DATA_DIR}/photos/*.png")
  list(LENGTH photos photo_count)
  if(NOT photo_count EQUAL 1)
    message(FATAL_ERROR "expected one photo in ${DATA_DIR}/photos, found ${photo_count}")
  endif()
endif()
