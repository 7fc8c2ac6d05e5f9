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

# The configuration the scratch trees are built, run and installed in: the
# test's own (-DCONFIG=$<CONFIG>), Release when it has none.
if(NOT CONFIG)
  set(CONFIG Release)
endif()

# Configures a scratch tree of Velkrona's for that configuration. A
# single-configuration generator builds the build type the tree was
# configured with (Release, Velkrona's default, when none is given) whatever
# `--config` says, and `cmake --install --config <config>` leaves the
# package's per-configuration targets file out unless <config> is that build
# type. A multi-configuration generator builds what `--config` names, among
# the configurations it was configured with (see velkrona_configure).
set(velkrona_build_type -DCMAKE_BUILD_TYPE=${CONFIG})

# The generators with several configurations.
set(velkrona_multi_config_generators "Multi-Config|Visual Studio|Xcode")

# The configurations a scratch tree with several holds: Debug, Release and
# RelWithDebInfo (Ninja Multi-Config's defaults; the subproject test checks
# Debug's flags in such a tree) and the one under test when it is another, as
# a user who builds that one names them: those three have no MinSizeRel, nor
# any configuration of a project's own.
set(velkrona_configuration_types Debug Release RelWithDebInfo)
list(FIND velkrona_configuration_types "${CONFIG}" velkrona_index)
if(velkrona_index EQUAL -1)
  list(APPEND velkrona_configuration_types "${CONFIG}")
endif()

# Configures a scratch tree with <generator>, extra arguments going to
# cmake; with several configurations, those above.
function(velkrona_configure what generator)
  set(configurations "")
  if(generator MATCHES "${velkrona_multi_config_generators}")
    # One argument: velkrona_step's list keeps the escaped semicolons.
    string(REPLACE ";" "\\;" configurations
           "-DCMAKE_CONFIGURATION_TYPES=${velkrona_configuration_types}")
  endif()
  velkrona_step("${what}" "${CMAKE_COMMAND}" -G "${generator}" ${ARGN} "${configurations}")
endfunction()

# Sets <var> to the configurations of the configured scratch tree <dir> when
# its generator has several, to nothing otherwise.
function(velkrona_configurations dir var)
  load_cache("${dir}" READ_WITH_PREFIX cache_ CMAKE_CONFIGURATION_TYPES)
  set(${var} "${cache_CMAKE_CONFIGURATION_TYPES}" PARENT_SCOPE)
endfunction()

# Builds the scratch tree <dir> in that configuration, extra arguments going
# to `cmake --build`, and sets `programs` to where its programs are:
# <dir>/<config> with a multi-configuration generator (Ninja Multi-Config,
# Visual Studio, Xcode), <dir> itself otherwise.
function(velkrona_build what dir)
  velkrona_step("${what}" "${CMAKE_COMMAND}" --build "${dir}" --config "${CONFIG}"
                --parallel ${velkrona_jobs} ${ARGN})
  velkrona_configurations("${dir}" configurations)
  if(configurations)
    set(programs "${dir}/${CONFIG}" PARENT_SCOPE)
  else()
    set(programs "${dir}" PARENT_SCOPE)
  endif()
endfunction()

# Installs the scratch tree <dir> in that configuration, extra arguments
# going to `cmake --install`.
function(velkrona_install what dir)
  velkrona_step("${what}" "${CMAKE_COMMAND}" --install "${dir}" --config "${CONFIG}" ${ARGN})
endfunction()

# "Ninja Multi-Config" when ninja is there and <generator> is a
# single-configuration one, for one more scratch tree built with several
# configurations; empty otherwise.
function(velkrona_multi_config_generator generator var)
  set(${var} "" PARENT_SCOPE)
  if(NOT generator MATCHES "${velkrona_multi_config_generators}")
    find_program(NINJA ninja)
    if(NINJA)
      set(${var} "Ninja Multi-Config" PARENT_SCOPE)
    endif()
  endif()
endfunction()
