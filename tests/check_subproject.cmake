# Configures a small parent project that includes Velkrona with
# add_subdirectory (tests/consumer/subproject), with nothing but CMake and a
# C++ compiler available to the library, then builds and runs its caller.
#   -DSOURCE=<source dir> -DSCRATCH=<dir> -DCXX=<C++ compiler> -DGENERATOR=<generator>
include("${CMAKE_CURRENT_LIST_DIR}/scratch_builds.cmake")
file(REMOVE_RECURSE "${SCRATCH}")
velkrona_step("configuring the parent project" "${CMAKE_COMMAND}" -G "${GENERATOR}"
              -S "${SOURCE}/tests/consumer/subproject" -B "${SCRATCH}" "-DCMAKE_CXX_COMPILER=${CXX}"
              "-DVELKRONA_SOURCE=${SOURCE}" ${velkrona_nothing_but_cxx})
velkrona_step("building the parent project" "${CMAKE_COMMAND}" --build "${SCRATCH}"
              --parallel ${velkrona_jobs})
# Outputs stay in Velkrona's own build directory, not in the parent's bin/
# and lib/.
foreach(dir bin lib)
  if(EXISTS "${SCRATCH}/${dir}")
    message(FATAL_ERROR "the subproject wrote into the parent's ${dir}/")
  endif()
endforeach()
velkrona_step("the parent's caller" "${SCRATCH}/caller")
