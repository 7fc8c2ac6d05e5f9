# Cross build of Velkrona.dll with mingw-w64 (POSIX threads variant) on a
# Linux host; the tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# What the find commands search:
#   find_program: the host, as without a toolchain file (the tools, wine).
#   find_path, find_file, find_library and find_package: the roots only.
#     CMake looks for each of its search prefixes under each root in turn,
#     and takes a prefix already inside a root as it stands: so a prefix
#     given as a root is searched itself, and a host prefix (/usr,
#     /usr/local, those of PATH's directories, of the environment's
#     CMAKE_PREFIX_PATH or of a <Package>_ROOT) only as a directory of that
#     name inside a root. A <Package>_DIR that holds the package's
#     configuration file is used as it stands.
#   pkg_check_modules and pkg_search_module: the host's pkg-config, in
#     lib/pkgconfig and share/pkgconfig of each root only. For the configure
#     this file sets PKG_CONFIG_LIBDIR to those directories and unsets
#     PKG_CONFIG_PATH, and it turns PKG_CONFIG_USE_CMAKE_PREFIX_PATH off:
#     FindPkgConfig would add the pkgconfig directories of CMAKE_PREFIX_PATH's
#     entries, the environment's too.
# The roots, in this order: the entries of CMAKE_FIND_ROOT_PATH and of
# CMAKE_PREFIX_PATH given to the configure, then the MinGW root
# /usr/x86_64-w64-mingw32. Given means a normal variable set before
# project(), or the cache entry as the first configure of the build tree
# finds it (-D, a preset, -C), or as a later configure is given it with -D.
# Nothing else makes a root: not the environment, not a <Package>_ROOT, not
# a value the project puts in the cache itself. For that, this file keeps the
# value it was given in the cache (VELKRONA_GIVEN_<variable>) and uses it
# again on a later configure, unless the entry has the help string CMake
# gives one set with -D or by a preset ("No help, variable specified on the
# command line."): then the entry's value is new. (So a value set in
# cmake-gui or ccmake counts only if the entry still has that help string.)
# A project that adds a prefix of its own after project() appends it to
# CMAKE_FIND_ROOT_PATH as a normal variable, and its pkgconfig directories
# to ENV{PKG_CONFIG_LIBDIR}.
set(velkrona_roots "")
foreach(velkrona_variable IN ITEMS CMAKE_FIND_ROOT_PATH CMAKE_PREFIX_PATH)
  set(velkrona_kept VELKRONA_GIVEN_${velkrona_variable})
  if(NOT "${${velkrona_variable}}" STREQUAL "$CACHE{${velkrona_variable}}")
    # A normal variable (the roots this file set, when CMake reads it a
    # second time in one configure).
    set(velkrona_value "${${velkrona_variable}}")
  elseif(NOT DEFINED CACHE{${velkrona_variable}})
    set(velkrona_value "")
    set(${velkrona_kept} "" CACHE INTERNAL
        "${velkrona_variable} as the MinGW toolchain file was given it")
  else()
    get_property(velkrona_help CACHE ${velkrona_variable} PROPERTY HELPSTRING)
    if(NOT DEFINED CACHE{${velkrona_kept}}
       OR velkrona_help STREQUAL "No help, variable specified on the command line.")
      set(velkrona_value "$CACHE{${velkrona_variable}}")
      set(${velkrona_kept} "${velkrona_value}" CACHE INTERNAL
          "${velkrona_variable} as the MinGW toolchain file was given it")
    else()
      set(velkrona_value "$CACHE{${velkrona_kept}}")
    endif()
  endif()
  list(APPEND velkrona_roots ${velkrona_value})
endforeach()
list(APPEND velkrona_roots /usr/x86_64-w64-mingw32)
list(REMOVE_DUPLICATES velkrona_roots)
set(CMAKE_FIND_ROOT_PATH ${velkrona_roots})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

# A try_compile reads this file again in the same process, without the
# configure's variables: it leaves pkg-config's environment alone.
get_property(velkrona_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT velkrona_in_try_compile)
  set(velkrona_pkg_config_dirs "")
  foreach(velkrona_root IN LISTS velkrona_roots)
    list(APPEND velkrona_pkg_config_dirs "${velkrona_root}/lib/pkgconfig"
         "${velkrona_root}/share/pkgconfig")
  endforeach()
  list(JOIN velkrona_pkg_config_dirs ":" velkrona_pkg_config_dirs)
  set(ENV{PKG_CONFIG_LIBDIR} "${velkrona_pkg_config_dirs}")
  unset(ENV{PKG_CONFIG_PATH})
endif()
set(PKG_CONFIG_USE_CMAKE_PREFIX_PATH OFF)
unset(velkrona_roots)
unset(velkrona_variable)
unset(velkrona_kept)
unset(velkrona_value)
unset(velkrona_help)
unset(velkrona_root)
unset(velkrona_in_try_compile)
unset(velkrona_pkg_config_dirs)
