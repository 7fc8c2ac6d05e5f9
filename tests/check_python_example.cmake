# Runs examples/velkrona.py against the built library found through the
# loader's path: as a script (its demonstration), then
# check_python_example.py on its unpack (with out=, and the arguments it must
# refuse), then each Python block of the README as it stands (each fenced
# block a Markdown reader shows as Python), with the examples directory on
# sys.path, through check_readme_python.py, which requires each print to
# print the result stated beside it. Warnings are errors throughout.
#   -DEXAMPLES=<examples dir> -DREADME=<README.md> -DPYTHONS=<python3>[|<python3>...]
#   -DLIBRARY_DIR=<dir> -DSCRATCH=<dir>
# under each interpreter given. At least one of them must have numpy, so that
# the checks' numpy cases run, and one markdown-it-py, which reads the
# Markdown for all of them.
# The policies of the project's CMake version, so that a quoted argument of
# if() is a string, never the name of a variable.
cmake_policy(VERSION 3.25)
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")

set(ENV{LD_LIBRARY_PATH} "${LIBRARY_DIR}")
set(ENV{PYTHONDONTWRITEBYTECODE} 1)  # no __pycache__ in the source tree
if(DEFINED ENV{PYTHONPATH} AND NOT "$ENV{PYTHONPATH}" STREQUAL "")
  set(ENV{PYTHONPATH} "${EXAMPLES}:$ENV{PYTHONPATH}")
else()
  set(ENV{PYTHONPATH} "${EXAMPLES}")
endif()
# Each interpreter once, however many names lead to it; the first that has
# markdown-it-py reads the Markdown.
string(REPLACE "|" ";" pythons "${PYTHONS}")
# Each is run by the name given: a virtual environment's python3 is a link
# whose target does not see the environment's packages.
set(seen "")
set(interpreters "")
set(parser "")
foreach(python IN LISTS pythons)
  file(REAL_PATH "${python}" real)
  list(FIND seen "${real}" at)
  if(NOT at EQUAL -1)
    continue()
  endif()
  list(APPEND seen "${real}")
  list(APPEND interpreters "${python}")
  execute_process(COMMAND "${python}" -c "import markdown_it" RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(rc EQUAL 0 AND NOT parser)
    set(parser "${python}")
  endif()
endforeach()
# Fails the test for want of a package that none of the interpreters has.
function(none_has package debian why)
  string(REPLACE ";" ", " names "${seen}")
  message(FATAL_ERROR "none of the interpreters run (${names}) has ${package}, ${why}: "
                      "install it (Debian: ${debian}, as tools/prerequisites does)")
endfunction()
if(NOT parser)
  none_has(markdown-it-py python3-markdown-it "which reads the README")
endif()
set(with_numpy "")
foreach(python IN LISTS interpreters)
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
  execute_process(COMMAND "${python}" -W error "${CMAKE_CURRENT_LIST_DIR}/check_readme_python.py"
                          --parser "${parser}" "${README}"
                  WORKING_DIRECTORY "${SCRATCH}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the README's Python blocks failed under ${python} (${rc})")
  endif()
endforeach()

# check_readme_python.py itself must fail, naming the block and line, on a
# print with no stated result, on a block that prints more lines than it
# states, on a false result in each form of fence a Markdown reader shows as
# Python, also after a fence that a reader ends early or shows as text (and
# pass on the same block with the true result, so that the failure is the
# block's), on a Python block that is never closed, and, once for each line
# of the README where a print( and a "# " share a line, on the README with
# the text after that "# " altered. It must also fail on a file with no
# Python block, and, run where markdown-it-py can't be imported and given no
# interpreter that has it, on any file, naming the package.
set(false "print(list(unpack(b'\\xff', 1, 8)))  # [1.0]")
set(true "print(list(unpack(b'\\xff', 1, 8)))  # [255.0]")
set(import "from velkrona import unpack")
set(first "```python\nprint(1 + 1)  # 2\n```\n\n")
string(ASCII 239 187 191 byte_order_mark)  # U+FEFF in UTF-8, which a reader passes over
# name, then the fixture with @CALL@ where the print stands
set(fences
  "py|```py\n${import}\n@CALL@\n```\n"
  "python3|```python3\n${import}\n@CALL@\n```\n"
  "Python|```Python\n${import}\n@CALL@\n```\n"
  "tildes|~~~python\n${import}\n@CALL@\n~~~\n"
  "four_backticks|````python\n${import}\n@CALL@\n````\n"
  "list_item|- a list item:\n\n  ```python\n  ${import}\n  @CALL@\n  ```\n"
  "ordered_list_item|1. a list item:\n\n   ~~~py\n   ${import}\n   @CALL@\n   ~~~\n"
  "block_quote|> ```python\n> ${import}\n> @CALL@\n> ```\n"
  "indented|   ```python\n   ${import}\n   @CALL@\n   ```\n"
  "byte_order_mark|${byte_order_mark}```python\n${import}\n@CALL@\n```\n"
  # After a true block, a list item's unclosed fence, which ends with the
  # item, and a fence in an HTML comment or in indented code, which is text.
  "after_unclosed_in_list_item|${first}1. Build:\n\n   ```sh\n   make\n2. Then run it.\n```python\n${import}\n@CALL@\n```\n"
  "after_html_comment|${first}<!--\n```\n-->\n```python\n${import}\n@CALL@\n```\n"
  "after_indented_code|${first}A paragraph.\n\n    ```\n\n```python\n${import}\n@CALL@\n```\n")
file(WRITE "${SCRATCH}/unstated.md" "```python\nprint(2)\n```\n")
file(WRITE "${SCRATCH}/more_lines.md" "```python\nfor i in range(2):\n    print(i)  # 0\n```\n")
# A Python block that its list item ends before any closing fence.
file(WRITE "${SCRATCH}/unclosed_in_list_item.md"
     "1. Run:\n\n   ```python\n   ${import}\n   ${false}\n2. Done.\n\n```\nprint(1)  # 1\n```\n")
set(guards unstated more_lines unclosed_in_list_item)
set(passes "")
foreach(entry IN LISTS fences)
  string(REPLACE "|" ";" entry "${entry}")
  list(GET entry 0 name)
  list(GET entry 1 fixture)
  string(REPLACE "@CALL@" "${false}" wrong "${fixture}")
  string(REPLACE "@CALL@" "${true}" right "${fixture}")
  file(WRITE "${SCRATCH}/fence_${name}.md" "${wrong}")
  file(WRITE "${SCRATCH}/fence_${name}_true.md" "${right}")
  list(APPEND guards "fence_${name}")
  list(APPEND passes "fence_${name}_true")
endforeach()
# A tab inside a block's code stays a tab: the string below is 3 characters.
file(WRITE "${SCRATCH}/tab_in_code.md" "```python\nprint(len('a\tb'))  # 3\n```\n")
list(APPEND passes tab_in_code)
file(READ "${README}" text)
set(stated_result "print\\([^\n]*# ")  # a print( and a "# " on one line
string(REGEX MATCHALL "${stated_result}" stated "${text}")
list(LENGTH stated altered_lines)
string(REGEX REPLACE "(${stated_result})" "\\1altered " altered "${text}")
if(altered_lines GREATER 0)
  file(WRITE "${SCRATCH}/altered.md" "${altered}")
  list(APPEND guards altered)
endif()
list(GET interpreters 0 python)
foreach(guard IN LISTS guards passes)
  execute_process(COMMAND "${python}" -W error "${CMAKE_CURRENT_LIST_DIR}/check_readme_python.py"
                          --parser "${parser}" "${guard}.md"
                  WORKING_DIRECTORY "${SCRATCH}" RESULT_VARIABLE rc ERROR_VARIABLE error OUTPUT_QUIET)
  list(FIND passes "${guard}" passing)
  if(NOT passing EQUAL -1)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "check_readme_python.py failed ${guard}.md, whose result is true (${rc}): ${error}")
    endif()
  elseif(rc EQUAL 0 OR NOT error MATCHES "block [0-9]+, lines? [0-9]+")
    message(FATAL_ERROR "check_readme_python.py passed ${guard}.md, or failed without naming the block and "
                        "line (${rc}): ${error}")
  elseif(guard STREQUAL "altered")
    string(REGEX MATCHALL "stated 'altered " reported "${error}")
    list(LENGTH reported reported)
    if(NOT reported EQUAL altered_lines)
      message(FATAL_ERROR "check_readme_python.py reported ${reported} of the ${altered_lines} altered results "
                          "of the README: ${error}")
    endif()
  endif()
endforeach()
file(WRITE "${SCRATCH}/no_block.md" "# A README\n\n```c\nint x;\n```\n\n    print(1)  # 2\n")
execute_process(COMMAND "${python}" -W error "${CMAKE_CURRENT_LIST_DIR}/check_readme_python.py"
                        --parser "${parser}" no_block.md
                WORKING_DIRECTORY "${SCRATCH}" RESULT_VARIABLE rc ERROR_VARIABLE error OUTPUT_QUIET)
if(rc EQUAL 0 OR NOT error MATCHES "no Python block")
  message(FATAL_ERROR "check_readme_python.py passed a file with no Python block, or failed saying otherwise "
                      "(${rc}): ${error}")
endif()
# -I -S: no site-packages, where markdown-it-py would be.
execute_process(COMMAND "${python}" -I -S -W error "${CMAKE_CURRENT_LIST_DIR}/check_readme_python.py"
                        fence_py_true.md
                WORKING_DIRECTORY "${SCRATCH}" RESULT_VARIABLE rc ERROR_VARIABLE error OUTPUT_QUIET)
if(rc EQUAL 0 OR NOT error MATCHES "python3-markdown-it")
  message(FATAL_ERROR "check_readme_python.py, with no Markdown parser to use, passed, or failed without "
                      "naming the package (${rc}): ${error}")
endif()
if(NOT with_numpy)
  none_has(numpy python3-numpy "so the numpy cases did not run")
endif()
