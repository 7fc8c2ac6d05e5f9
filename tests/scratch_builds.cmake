# Shared by the scripts that build callers of Velkrona in scratch trees.

# Runs a command; stops with its output when it fails.
function(velkrona_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    list(JOIN ARGN " " command)
    message(FATAL_ERROR "${what} failed (${rc}):\n${command}\n${out}")
  endif()
endfunction()

# Jobs for a nested build: CMAKE_BUILD_PARALLEL_LEVEL when set, else one per
# core.
if(DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL})
  set(velkrona_jobs "$ENV{CMAKE_BUILD_PARALLEL_LEVEL}")
else()
  cmake_host_system_information(RESULT velkrona_jobs QUERY NUMBER_OF_LOGICAL_CORES)
endif()

# A build of the library alone needs CMake and a C++ compiler, nothing else:
# no C compiler, googletest, Google Benchmark or pkg-config.
set(velkrona_nothing_but_cxx
  -DCMAKE_C_COMPILER=/nonexistent/cc
  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
  -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON)
