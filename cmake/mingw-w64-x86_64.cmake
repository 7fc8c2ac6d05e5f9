# Cross build of Velkrona.dll with mingw-w64 (POSIX threads variant); the
# tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# What the find commands search:
#   find_program: the host, as without a toolchain file (the tools, wine).
#   find_library, find_path, find_file and find_package: the roots below
#   only, never the host's own prefixes (/usr, /usr/local, CMake's prefix,
#   the prefixes of PATH's directories, the package registry).
# The roots are the MinGW root /usr/x86_64-w64-mingw32, any
# CMAKE_FIND_ROOT_PATH the user gives, and the prefixes the user names when
# configuring: each entry of CMAKE_PREFIX_PATH (given with -D, in the cache or
# in the environment) and the value of each <Package>_ROOT variable (given
# with -D or in the cache; the environment's are not read). A root serves
# every package, not only the one its variable names. CMake looks for every
# search prefix under each root, a prefix already inside a root as it
# stands, so a Windows install given with -DCMAKE_PREFIX_PATH=<prefix> is
# found there. A <Package>_DIR that holds the package's configuration file is
# used as it stands. A prefix that the project itself puts in
# CMAKE_PREFIX_PATH or a <Package>_ROOT after project() is looked for under
# the roots only: a project appends it to CMAKE_FIND_ROOT_PATH instead.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(velkrona_user_prefixes ${CMAKE_PREFIX_PATH})
if(DEFINED ENV{CMAKE_PREFIX_PATH})
  cmake_path(CONVERT "$ENV{CMAKE_PREFIX_PATH}" TO_CMAKE_PATH_LIST velkrona_env_prefixes NORMALIZE)
  list(APPEND velkrona_user_prefixes ${velkrona_env_prefixes})
endif()
get_cmake_property(velkrona_variables VARIABLES)
list(FILTER velkrona_variables INCLUDE REGEX "^[A-Za-z0-9_.+-]+_ROOT$")
list(FILTER velkrona_variables EXCLUDE REGEX "^CMAKE_")
foreach(variable IN LISTS velkrona_variables)
  list(APPEND velkrona_user_prefixes ${${variable}})
endforeach()
list(APPEND CMAKE_FIND_ROOT_PATH ${velkrona_user_prefixes})
list(REMOVE_DUPLICATES CMAKE_FIND_ROOT_PATH)
unset(velkrona_user_prefixes)
unset(velkrona_env_prefixes)
unset(velkrona_variables)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
