# Cross build of Velkrona.dll with mingw-w64 (POSIX threads variant) on a
# Linux host; the tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

# The roots, in this order: the prefixes the configure was given (as they
# stand when project() reads this file), then the MinGW root.
set(velkrona_roots ${CMAKE_FIND_ROOT_PATH} ${CMAKE_PREFIX_PATH} /usr/x86_64-w64-mingw32)
list(REMOVE_DUPLICATES velkrona_roots)
set(CMAKE_FIND_ROOT_PATH ${velkrona_roots})

# Programs (the tools, wine) come from the host; all else from the roots only.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees the roots' .pc files and nothing of the host's. A
# try_compile reads this file again without the configure's roots, so it
# leaves the environment as the configure set it.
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
