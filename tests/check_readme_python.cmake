# Runs the README's Python example, as it stands there, against the built
# library found through the loader's path, then check_readme_python.py on
# its unpack: with out=, and the arguments it must refuse.
#   -DREADME=<README.md> -DPYTHONS=<python3>[|<python3>...] -DLIBRARY_DIR=<dir> -DSCRATCH=<file>
# under each interpreter given. At least one of them must have numpy, so that
# the checks' numpy cases run.
file(READ "${README}" text)
set(opening "```python\n")
string(FIND "${text}" "${opening}" start)
if(start EQUAL -1)
  message(FATAL_ERROR "the README has no Python example")
endif()
string(LENGTH "${opening}" length)
math(EXPR start "${start} + ${length}")
string(SUBSTRING "${text}" ${start} -1 code)
string(FIND "${code}" "\n```" end)
string(SUBSTRING "${code}" 0 ${end} code)
file(WRITE "${SCRATCH}" "${code}\n")
set(ENV{LD_LIBRARY_PATH} "${LIBRARY_DIR}")
# Each interpreter once, however many names lead to it.
string(REPLACE "|" ";" pythons "${PYTHONS}")
set(seen "")
set(with_numpy "")
foreach(python IN LISTS pythons)
  file(REAL_PATH "${python}" real)
  list(FIND seen "${real}" at)
  if(NOT at EQUAL -1)
    continue()
  endif()
  list(APPEND seen "${real}")
  execute_process(COMMAND "${python}" "${SCRATCH}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the README's Python example failed under ${python} (${rc})")
  endif()
  execute_process(COMMAND "${python}" "${CMAKE_CURRENT_LIST_DIR}/check_readme_python.py" "${SCRATCH}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE output ECHO_OUTPUT_VARIABLE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the README's Python unpack failed its checks under ${python} (${rc})")
  endif()
  # The checks' last line says whether their numpy cases ran.
  if(output MATCHES "numpy cases run\n$")
    list(APPEND with_numpy "${python}")
  endif()
endforeach()
if(NOT with_numpy)
  string(REPLACE ";" ", " seen "${seen}")
  message(FATAL_ERROR "none of the interpreters run (${seen}) has numpy, so the numpy cases did not run: "
                      "install it (Debian: python3-numpy, as tools/prerequisites does)")
endif()
