# Runs the README's Python example, as it stands there, against the built
# library found through the loader's path, then check_readme_python.py on
# its unpack: with out=, and the arguments it must refuse.
#   -DREADME=<README.md> -DPYTHON=<python3> -DLIBRARY_DIR=<dir> -DSCRATCH=<file>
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
execute_process(COMMAND "${PYTHON}" "${SCRATCH}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the README's Python example failed (${rc})")
endif()
execute_process(COMMAND "${PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/check_readme_python.py" "${SCRATCH}"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the README's Python unpack failed its checks (${rc})")
endif()
