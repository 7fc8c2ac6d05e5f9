# Configures a small parent project that includes Velkrona with
# add_subdirectory (tests/consumer/subproject), with nothing but CMake and a
# C++ compiler available to the library, then builds, runs and installs its
# caller.
#   The parent names no build type: Velkrona's own sources, the generated
#   ones included, are compiled with the flags of the parent's Release, and
#   the parent's own are not. It sets VELKRONA_INSTALL to OFF: its install
#   holds its caller and nothing of Velkrona's.
#   A second parent, only configured, names Debug: Velkrona's sources get
#   Debug's flags and none of Release's, and its install rules are there.
#   With a multi-configuration generator the configuration is chosen when
#   building, and a build type means nothing: the parents hold CMake's
#   default configurations and the test's own, in both Velkrona's Debug has
#   Debug's flags and none of Release's, and the first parent is built in
#   the test's configuration. A third parent, only configured, has
#   Ninja Multi-Config when the generator is single-configuration and ninja
#   is there.
#   -DSOURCE=<source dir> -DSCRATCH=<dir> -DCXX=<C++ compiler> -DGENERATOR=<generator>
#   [-DCONFIG=<config>]
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/scratch_builds.cmake")
file(REMOVE_RECURSE "${SCRATCH}")

function(configure_parent dir generator)
  velkrona_configure("configuring the parent project" "${generator}"
                     -S "${SOURCE}/tests/consumer/subproject" -B "${dir}" "-DCMAKE_CXX_COMPILER=${CXX}"
                     "-DVELKRONA_SOURCE=${SOURCE}" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
                     ${velkrona_nothing_but_cxx} ${ARGN})
endfunction()

# Reads <dir>/compile_commands.json: every one of Velkrona's sources (under
# its src/ or its build directory) is compiled with each flag of `own` and
# none of `not_own`; the parent's caller with none of `not_caller`. With a
# <config>, only the commands of that configuration of a multi-configuration
# build are read. Files are told apart by their directories, compared as
# paths (any character may be in a directory's name).
function(check_flags dir config own not_own not_caller)
  set(sources "${SOURCE}/src")
  set(build "${dir}/velkrona")
  set(generated_sources "${build}/generated")
  set(caller "${SOURCE}/tests/consumer/subproject/caller.cpp")
  file(READ "${dir}/compile_commands.json" json)
  string(JSON entries LENGTH "${json}")
  math(EXPR last "${entries} - 1")
  set(generated 0)
  foreach(i RANGE ${last})
    string(JSON file GET "${json}" ${i} file)
    string(JSON command GET "${json}" ${i} command)
    separate_arguments(flags UNIX_COMMAND "${command}")
    if(config AND NOT "-DCMAKE_INTDIR=\"${config}\"" IN_LIST flags)
      continue()
    endif()
    cmake_path(IS_PREFIX sources "${file}" NORMALIZE in_sources)
    cmake_path(IS_PREFIX build "${file}" NORMALIZE in_build)
    if(in_sources OR in_build)
      set(wanted ${own})
      set(unwanted ${not_own})
      cmake_path(IS_PREFIX generated_sources "${file}" NORMALIZE is_generated)
      if(is_generated)
        math(EXPR generated "${generated} + 1")
      endif()
    elseif(file PATH_EQUAL caller)
      set(wanted "")
      set(unwanted ${not_caller})
    else()
      message(FATAL_ERROR "a source neither Velkrona's nor the parent's: ${file}")
    endif()
    foreach(flag IN LISTS wanted)
      if(NOT flag IN_LIST flags)
        message(FATAL_ERROR "${file} is compiled without ${flag}:\n${command}")
      endif()
    endforeach()
    foreach(flag IN LISTS unwanted)
      if(flag IN_LIST flags)
        message(FATAL_ERROR "${file} is compiled with ${flag}:\n${command}")
      endif()
    endforeach()
  endforeach()
  if(generated EQUAL 0)
    message(FATAL_ERROR "no generated unpacker source in ${dir}/compile_commands.json")
  endif()
endfunction()

# The Debug of a parent that names Debug, or of one with several
# configurations.
function(check_debug dir)
  velkrona_configurations("${dir}" configurations)
  if(configurations)
    check_flags("${dir}" Debug "${debug_flags}" "${release}" "${release}")
  else()
    check_flags("${dir}" "" "${debug_flags}" "${release}" "${release}")
  endif()
endfunction()

set(parent "${SCRATCH}/no-build-type")
configure_parent("${parent}" "${GENERATOR}" -DVELKRONA_INSTALL=OFF)
load_cache("${parent}" READ_WITH_PREFIX parent_ CMAKE_CXX_FLAGS_RELEASE CMAKE_CXX_FLAGS_DEBUG)
separate_arguments(release UNIX_COMMAND "${parent_CMAKE_CXX_FLAGS_RELEASE}")
separate_arguments(debug_flags UNIX_COMMAND "${parent_CMAKE_CXX_FLAGS_DEBUG}")
if(NOT "-O3" IN_LIST release)
  message(FATAL_ERROR "the parent's Release flags lack -O3: ${release}")
endif()
velkrona_configurations("${parent}" configurations)
if(configurations)
  check_debug("${parent}")
else()
  check_flags("${parent}" "" "${release}" "" "${release}")
endif()
velkrona_build("building the parent project" "${parent}")
# Outputs stay in Velkrona's own build directory, not in the parent's bin/
# and lib/.
foreach(dir bin lib)
  if(EXISTS "${parent}/${dir}")
    message(FATAL_ERROR "the subproject wrote into the parent's ${dir}/")
  endif()
endforeach()
velkrona_step("the parent's caller" "${programs}/caller")
velkrona_install("the parent's install" "${parent}" --prefix "${SCRATCH}/prefix")
file(GLOB_RECURSE installed RELATIVE "${SCRATCH}/prefix" "${SCRATCH}/prefix/*")
if(NOT installed STREQUAL "bin/caller")
  message(FATAL_ERROR "with VELKRONA_INSTALL=OFF the parent's install holds: ${installed}")
endif()

set(debug "${SCRATCH}/debug")
configure_parent("${debug}" "${GENERATOR}" -DCMAKE_BUILD_TYPE=Debug)
check_debug("${debug}")
file(READ "${debug}/velkrona/cmake_install.cmake" rules)
if(NOT rules MATCHES "velkrona\\.h")
  message(FATAL_ERROR "by default a subproject installs Velkrona's header")
endif()

velkrona_multi_config_generator("${GENERATOR}" multi_config)
if(multi_config)
  set(multi "${SCRATCH}/multi-config")
  configure_parent("${multi}" "${multi_config}")
  check_debug("${multi}")
endif()
