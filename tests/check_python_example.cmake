# Runs examples/velkrona.py against the built library found through the
# loader's path: as a script (its demonstration), then
# check_python_example.py on its unpack (with out=, and the arguments it must
# refuse), then each ```python block of the README as it stands, with the
# examples directory on sys.path. Warnings are errors throughout.
#   -DEXAMPLES=<examples dir> -DREADME=<README.md> -DPYTHONS=<python3>[|<python3>...]
#   -DLIBRARY_DIR=<dir> -DSCRATCH=<dir>
# under each interpreter given. At least one of them must have numpy, so that
# the checks' numpy cases run.
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")

# The README's Python blocks, none or more, each into a file of its own.
file(READ "${README}" text)
set(opening "```python\n")
string(LENGTH "${opening}" opening_length)
set(blocks "")
set(number 0)
string(FIND "${text}" "${opening}" start)
while(NOT start EQUAL -1)
  math(EXPR start "${start} + ${opening_length}")
  string(SUBSTRING "${text}" ${start} -1 text)
  string(FIND "${text}" "\n```" end)
  if(end EQUAL -1)
    message(FATAL_ERROR "the README's Python block ${number} has no closing fence")
  endif()
  string(SUBSTRING "${text}" 0 ${end} code)
  math(EXPR end "${end} + 4")
  string(SUBSTRING "${text}" ${end} -1 text)
  math(EXPR number "${number} + 1")
  set(block "${SCRATCH}/readme_block_${number}.py")
  file(WRITE "${block}" "${code}\n")
  list(APPEND blocks "${block}")
  string(FIND "${text}" "${opening}" start)
endwhile()

set(ENV{LD_LIBRARY_PATH} "${LIBRARY_DIR}")
set(ENV{PYTHONDONTWRITEBYTECODE} 1)  # no __pycache__ in the source tree
if(DEFINED ENV{PYTHONPATH} AND NOT "$ENV{PYTHONPATH}" STREQUAL "")
  set(ENV{PYTHONPATH} "${EXAMPLES}:$ENV{PYTHONPATH}")
else()
  set(ENV{PYTHONPATH} "${EXAMPLES}")
endif()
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
  execute_process(COMMAND "${python}" -W error "${EXAMPLES}/velkrona.py" WORKING_DIRECTORY "${SCRATCH}"
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "examples/velkrona.py, run as a script, failed under ${python} (${rc})")
  endif()
  execute_process(COMMAND "${python}" -W error "${CMAKE_CURRENT_LIST_DIR}/check_python_example.py" "${EXAMPLES}"
                  WORKING_DIRECTORY "${SCRATCH}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE output ECHO_OUTPUT_VARIABLE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "examples/velkrona.py's unpack failed its checks under ${python} (${rc})")
  endif()
  # The checks' last line says whether their numpy cases ran.
  if(output MATCHES "numpy cases run\n$")
    list(APPEND with_numpy "${python}")
  endif()
  foreach(block IN LISTS blocks)
    execute_process(COMMAND "${python}" -W error "${block}" WORKING_DIRECTORY "${SCRATCH}" RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "the README's Python block ${block} failed under ${python} (${rc})")
    endif()
  endforeach()
endforeach()
list(LENGTH blocks number)
message(STATUS "${number} Python block(s) of the README run")
if(NOT with_numpy)
  string(REPLACE ";" ", " seen "${seen}")
  message(FATAL_ERROR "none of the interpreters run (${seen}) has numpy, so the numpy cases did not run: "
                      "install it (Debian: python3-numpy, as tools/prerequisites does)")
endif()
