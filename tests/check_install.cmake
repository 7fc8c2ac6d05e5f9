# Installs the built library into a scratch prefix, then builds and runs the
# example against it twice: found by find_package, and by pkg-config.
#   -DBUILD=<build dir> -DSOURCE=<source dir> -DSCRATCH=<dir>
file(REMOVE_RECURSE "${SCRATCH}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${SCRATCH}/prefix"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed")
endif()
foreach(step
    "${CMAKE_COMMAND};-S;${SOURCE}/tests/consumer;-B;${SCRATCH}/consumer;-DCMAKE_PREFIX_PATH=${SCRATCH}/prefix;-DEXAMPLE=${SOURCE}/examples/decode.c"
    "${CMAKE_COMMAND};--build;${SCRATCH}/consumer")
  execute_process(COMMAND ${step} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${step}:\n${out}")
  endif()
endforeach()
set(ENV{LD_LIBRARY_PATH} "${SCRATCH}/prefix/lib")
execute_process(COMMAND "${SCRATCH}/consumer/consumer" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the example built with find_package failed")
endif()

find_program(PKG_CONFIG pkg-config REQUIRED)
find_program(CC NAMES cc gcc REQUIRED)
set(ENV{PKG_CONFIG_PATH} "${SCRATCH}/prefix/lib/pkgconfig")
execute_process(COMMAND "${PKG_CONFIG}" --cflags --libs velkrona OUTPUT_VARIABLE flags
                RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config does not know velkrona")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
execute_process(COMMAND "${CC}" "${SOURCE}/examples/decode.c" ${flags} -o "${SCRATCH}/pc-example"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building with pkg-config flags failed")
endif()
execute_process(COMMAND "${SCRATCH}/pc-example" RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the example built with pkg-config failed")
endif()
