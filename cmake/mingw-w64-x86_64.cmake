# Cross build of Velkrona.dll with mingw-w64 (POSIX threads variant) on a
# Linux host; the tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

# The find roots, in this order: the entries of CMAKE_FIND_ROOT_PATH and of
# CMAKE_PREFIX_PATH as the configure holds them when CMake reads this file,
# at the first project() (the normal variable, else the cache entry, however
# it was set: -D, a preset, a -C script, cmake-gui, the project before
# project()), then the MinGW root. Each must be an absolute path. A prefix
# the project puts in either cache entry after project() is a root from the
# next configure on; to have it searched at once, the project appends it to
# CMAKE_FIND_ROOT_PATH too (and its pkgconfig directories to
# ENV{PKG_CONFIG_LIBDIR}). CMake reads this file twice on a tree's first
# configure: the second reading finds the roots of the first.
set(velkrona_roots ${CMAKE_FIND_ROOT_PATH} ${CMAKE_PREFIX_PATH} /usr/x86_64-w64-mingw32)
list(REMOVE_DUPLICATES velkrona_roots)
set(CMAKE_FIND_ROOT_PATH ${velkrona_roots})

# find_program searches the host (the tools, wine). find_path, find_file,
# find_library and find_package search the roots only: CMake looks for each
# of its search paths under every root in turn, and takes one already inside
# a root as it stands. So a prefix named as a root is searched itself, and
# the host's prefixes (/usr, PATH's, those of the environment's
# CMAKE_PREFIX_PATH, CMAKE_INCLUDE_PATH, CMAKE_LIBRARY_PATH and
# <Package>_DIR, a <Package>_ROOT) only as directories of those names inside
# a root. No CMAKE_FIND_USE_* switch is needed for that (and one would take
# PATH from find_program too). A <Package>_DIR set to the directory of a
# package's configuration file is used as it stands.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg_check_modules and pkg_search_module run the host's pkg-config on
# lib/pkgconfig and share/pkgconfig of the roots only: for the configure,
# PKG_CONFIG_LIBDIR is set to those, and the environment's PKG_CONFIG_PATH
# (searched before them) and PKG_CONFIG_SYSROOT_DIR (put before every path
# pkg-config gives) are unset. FindPkgConfig adds no directories of its own:
# it would add CMAKE_PREFIX_PATH's and the environment's CMAKE_PREFIX_PATH's.
# A try_compile reads this file again in the same process, without the
# configure's variables and so without its roots: it leaves the environment
# as the configure set it.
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
  unset(ENV{PKG_CONFIG_SYSROOT_DIR})
endif()
set(PKG_CONFIG_USE_CMAKE_PREFIX_PATH OFF)
unset(velkrona_roots)
unset(velkrona_root)
unset(velkrona_in_try_compile)
unset(velkrona_pkg_config_dirs)
