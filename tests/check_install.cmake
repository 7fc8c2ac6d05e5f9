# Installs Velkrona into scratch trees and builds and runs callers against
# them, as a user would.
#   Linux: the build itself installed with --prefix, and a library-only build
#   for /usr with the two-part libdir lib/x86_64-linux-gnu installed with
#   DESTDIR; each used through find_package and through pkg-config with an
#   rpath, LD_LIBRARY_PATH unset. The first find_package caller is built a
#   second time with Ninja Multi-Config when ninja is there.
#   Windows: a build configured with the project's toolchain file in which
#   only the example was built, as the quick start leaves it, installed with
#   --prefix; the files it ships; a MinGW caller found through find_package
#   with CMAKE_PREFIX_PATH and the installed toolchain file, one linked
#   through pkg-config, and an MSVC-style caller (clang for the MSVC target,
#   lld-link) linked with Velkrona.lib, all run under Wine beside the
#   installed DLL. Before them, what MinGW builds with the installed
#   toolchain file find when the host's prefixes reach the configure
#   (velkrona_windows_lookups).
#   Each find_package caller also asks for a package that only the host has,
#   in a prefix whose bin/ is on PATH: a native caller finds it, a MinGW one
#   must not.
#   -DBUILD=<build dir> -DSOURCE=<source dir> -DSCRATCH=<dir> -DCC=<C compiler>
#   -DCXX=<C++ compiler> -DGENERATOR=<generator> [-DCONFIG=<config>] [-DWINDOWS=1]
include("${CMAKE_CURRENT_LIST_DIR}/scratch_builds.cmake")
file(REMOVE_RECURSE "${SCRATCH}")
unset(ENV{LD_LIBRARY_PATH})
find_program(PKG_CONFIG pkg-config REQUIRED)
set(example "${SOURCE}/examples/decode.c")

# The host's package: CMake's search looks in <prefix>/lib/cmake/<name>/ of
# every <prefix>/bin on PATH.
set(host_only VelkronaHostOnly)
file(WRITE "${SCRATCH}/host/lib/cmake/${host_only}/${host_only}Config.cmake" "# only the host has it\n")
file(MAKE_DIRECTORY "${SCRATCH}/host/bin")
set(ENV{PATH} "${SCRATCH}/host/bin:$ENV{PATH}")

# pkg-config's view of the package installed under <prefix>, its library in
# <prefix>/<libdir>: checks that velkrona.pc names the directories the files
# are in, and sets `flags` to build with.
function(pc_flags prefix libdir)
  set(ENV{PKG_CONFIG_PATH} "${prefix}/${libdir}/pkgconfig")
  foreach(variable_dir "includedir;include" "libdir;${libdir}")
    list(GET variable_dir 0 variable)
    list(GET variable_dir 1 dir)
    velkrona_step("pkg-config" "${PKG_CONFIG}" --variable=${variable} velkrona)
    execute_process(COMMAND "${PKG_CONFIG}" --variable=${variable} velkrona
                    OUTPUT_VARIABLE named OUTPUT_STRIP_TRAILING_WHITESPACE)
    file(REAL_PATH "${named}" named)
    file(REAL_PATH "${prefix}/${dir}" dir)
    if(NOT named STREQUAL dir)
      message(FATAL_ERROR "velkrona.pc gives ${variable} ${named}; the files are in ${dir}")
    endif()
  endforeach()
  execute_process(COMMAND "${PKG_CONFIG}" --cflags --libs velkrona OUTPUT_VARIABLE out
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  separate_arguments(out UNIX_COMMAND "${out}")
  set(flags ${out} PARENT_SCOPE)
endfunction()

# What a MinGW build configured with the toolchain file <toolchain> finds.
# A host-only prefix and a Windows prefix each hold a header, a static
# library, a CMake package and a pkg-config module named vk_probe; the host
# prefix also holds them named vk_host_only. The Windows prefix is given with
# -DCMAKE_PREFIX_PATH; each case brings the host prefix (or /usr) to the
# configure in another way, and is configured twice. Every configure must
# find vk_probe in the Windows prefix, and winver.h there too, before the
# MinGW root's; windows.h and kernel32 in the MinGW root; and none of the
# host's files: neither vk_host_only nor the host's Google Test (header,
# library, package and module), which /usr and pkg-config's own search path
# hold.
function(velkrona_windows_lookups toolchain)
  set(lookup "${SCRATCH}/lookup")
  set(host "${lookup}/host")
  set(windows "${lookup}/windows")
  set(mingw_root /usr/x86_64-w64-mingw32)
  foreach(prefix_names "${host};vk_probe;vk_host_only" "${windows};vk_probe")
    list(POP_FRONT prefix_names prefix)
    foreach(name IN LISTS prefix_names)
      file(WRITE "${prefix}/include/${name}.h" "/* ${prefix} */\n")
      file(WRITE "${prefix}/lib/lib${name}.a" "!<arch>\n")
      file(WRITE "${prefix}/lib/cmake/${name}/${name}Config.cmake" "# ${prefix}\n")
      file(WRITE "${prefix}/lib/pkgconfig/${name}.pc"
           "prefix=\${pcfiledir}/../..\nName: ${name}\nDescription: ${prefix}\nVersion: 1\n"
           "Cflags: -I\${prefix}/include\nLibs: -L\${prefix}/lib -l${name}\n")
    endforeach()
  endforeach()
  file(MAKE_DIRECTORY "${host}/bin")
  # The MinGW root has a winver.h too.
  file(WRITE "${windows}/include/winver.h" "/* ${windows} */\n")

  # What is looked up, and where it must be found: in the Windows prefix, in
  # the MinGW root, or (not-host) nowhere or in the MinGW root.
  set(expected
    header:vk_probe.h windows header:vk_host_only.h not-host header:gtest/gtest.h not-host
    header:windows.h mingw header:winver.h windows
    library:vk_probe windows library:vk_host_only not-host library:gtest not-host
    library:kernel32 mingw
    package:vk_probe windows package:vk_host_only not-host package:GTest not-host
    module:vk_probe windows module:vk_host_only not-host module:gtest not-host)
  set(lookups "")
  while(expected)
    list(POP_FRONT expected lookup_ place)
    list(APPEND lookups "${lookup_}")
    string(MAKE_C_IDENTIFIER "wanted_${lookup_}" wanted)
    set(${wanted} "${place}")
  endwhile()
  list(LENGTH lookups count)
  list(JOIN lookups "," lookups)

  # The cases: what each is, then what it sets, "|" between settings:
  # VAR=value in the configure's environment, -D<VAR>=<value> for the
  # consumer.
  set(cases
    "CMAKE_PREFIX_PATH in the environment" "CMAKE_PREFIX_PATH=${host}"
    "/usr in the environment's CMAKE_PREFIX_PATH" "CMAKE_PREFIX_PATH=/usr"
    "CMAKE_INCLUDE_PATH and CMAKE_LIBRARY_PATH in the environment"
      "CMAKE_INCLUDE_PATH=${host}/include|CMAKE_LIBRARY_PATH=${host}/lib"
    "PKG_CONFIG_PATH in the environment" "PKG_CONFIG_PATH=${host}/lib/pkgconfig"
    "PKG_CONFIG_LIBDIR in the environment" "PKG_CONFIG_LIBDIR=${host}/lib/pkgconfig"
    "<Package>_ROOT in the environment" "vk_probe_ROOT=${host}|vk_host_only_ROOT=${host}|GTest_ROOT=/usr"
    "<Package>_DIR in the environment"
      "vk_probe_DIR=${host}/lib/cmake/vk_probe|vk_host_only_DIR=${host}/lib/cmake/vk_host_only"
    "the host prefix's bin/ on PATH" "PATH=${host}/bin:$ENV{PATH}"
    "a <Package>_ROOT the project puts in the cache after project()"
      "-DADD_TO_CACHE=vk_host_only_ROOT|-DADDED=${host}"
    "CMAKE_PREFIX_PATH's cache entry extended by the project after project()"
      "-DADD_TO_CACHE=CMAKE_PREFIX_PATH|-DADDED=${host}"
    "a CMAKE_FIND_ROOT_PATH the project puts in the cache after project()"
      "-DADD_TO_CACHE=CMAKE_FIND_ROOT_PATH|-DADDED=${host}")

  set(faults "")
  set(number 0)
  while(cases)
    list(POP_FRONT cases case settings)
    math(EXPR number "${number} + 1")
    string(REPLACE "|" ";" settings "${settings}")
    set(environment "")
    set(options "")
    foreach(setting IN LISTS settings)
      if(setting MATCHES "^-D")
        list(APPEND options "${setting}")
      else()
        list(APPEND environment "${setting}")
      endif()
    endforeach()
    set(tree "${lookup}/case-${number}")
    # The second configure is given nothing more: it reads the first's cache.
    set(arguments -G "${GENERATOR}" -S "${SOURCE}/tests/consumer/lookup" -B "${tree}"
        --toolchain "${toolchain}" "-DCMAKE_PREFIX_PATH=${windows}" "-DLOOKUPS=${lookups}" ${options})
    foreach(configure IN ITEMS first second)
      velkrona_step("configuring the look-ups (${case})" "${CMAKE_COMMAND}" -E env ${environment}
                    "${CMAKE_COMMAND}" ${arguments})
      set(arguments "${tree}")
      file(STRINGS "${tree}/lookups.txt" found)
      list(LENGTH found reported)
      if(NOT reported EQUAL count)
        message(FATAL_ERROR "the look-ups (${case}) reported ${reported} of ${count}")
      endif()
      foreach(line IN LISTS found)
        string(REGEX MATCH "^([^ ]+) (.*)$" line "${line}")
        set(lookup_ "${CMAKE_MATCH_1}")
        set(where "${CMAKE_MATCH_2}")
        set(place host)
        if(where STREQUAL "NOTFOUND")
          set(place nowhere)
        endif()
        foreach(root_place "${windows}|windows" "${mingw_root}|mingw")
          string(REPLACE "|" ";" root_place "${root_place}")
          list(GET root_place 0 root)
          cmake_path(IS_PREFIX root "${where}" NORMALIZE inside)
          if(inside)
            list(GET root_place 1 place)
          endif()
        endforeach()
        string(MAKE_C_IDENTIFIER "wanted_${lookup_}" wanted)
        set(wanted "${${wanted}}")
        if(NOT (place STREQUAL wanted OR (wanted STREQUAL "not-host" AND place MATCHES "^(nowhere|mingw)$")))
          string(APPEND faults "\n  ${case}, ${configure} configure: ${lookup_} found ${where}")
        endif()
      endforeach()
      if(configure STREQUAL "first")
        set(found_first "${found}")
      elseif(NOT found STREQUAL found_first)
        string(APPEND faults "\n  ${case}: the second configure finds otherwise than the first")
      endif()
    endforeach()
  endwhile()
  if(faults)
    message(FATAL_ERROR "the MinGW look-ups went wrong:${faults}")
  endif()
endfunction()

if(WINDOWS)
  set(quick_start "${SCRATCH}/example-only")
  velkrona_configure("configuring a Windows build" "${GENERATOR}" -S "${SOURCE}"
                     -B "${quick_start}" --toolchain "${SOURCE}/cmake/mingw-w64-x86_64.cmake"
                     ${velkrona_build_type} -DVELKRONA_BUILD_TESTS=OFF)
  velkrona_build("building the example alone" "${quick_start}" --target velkrona_example)
  set(prefix "${SCRATCH}/prefix")
  velkrona_install("install" "${quick_start}" --prefix "${prefix}")
  set(toolchain lib/cmake/Velkrona/mingw-w64-x86_64.cmake)
  foreach(file bin/Velkrona.dll lib/libVelkrona.dll.a lib/Velkrona.lib lib/velkrona.def
               include/velkrona.h lib/pkgconfig/velkrona.pc lib/cmake/Velkrona/VelkronaConfig.cmake
               ${toolchain})
    if(NOT EXISTS "${prefix}/${file}")
      message(FATAL_ERROR "the Windows install lacks ${file}")
    endif()
  endforeach()
  velkrona_windows_lookups("${prefix}/${toolchain}")
  set(ENV{WINEDEBUG} -all)
  find_program(WINE wine REQUIRED)
  set(run "${SCRATCH}/run")
  file(COPY "${prefix}/bin/Velkrona.dll" DESTINATION "${run}")

  set(consumer "${SCRATCH}/find-package")
  velkrona_configure("configuring a MinGW find_package caller" "${GENERATOR}"
                     -S "${SOURCE}/tests/consumer" -B "${consumer}" --toolchain "${prefix}/${toolchain}"
                     "-DCMAKE_PREFIX_PATH=${prefix}" "-DEXAMPLE=${example}" "-DHOST_ONLY=${host_only}")
  velkrona_build("building a MinGW find_package caller" "${consumer}")
  file(COPY "${programs}/consumer.exe" DESTINATION "${run}")
  velkrona_step("the MinGW find_package caller" "${WINE}" "${run}/consumer.exe")

  pc_flags("${prefix}" lib)
  velkrona_step("building with MinGW and pkg-config" "${CC}" "${example}" ${flags} -o "${run}/mingw.exe")
  velkrona_step("the MinGW caller" "${WINE}" "${run}/mingw.exe")

  # The MSVC-style caller has no C run-time here: it is freestanding, with its
  # own entry point and an import library for the one kernel32 function it
  # calls.
  find_program(CLANG clang REQUIRED)
  find_program(LLD_LINK lld-link REQUIRED)
  find_program(LLVM_DLLTOOL llvm-dlltool REQUIRED)
  set(consumer "${SOURCE}/tests/consumer")
  velkrona_step("kernel32.lib" "${LLVM_DLLTOOL}" -m i386:x86-64 -d "${consumer}/kernel32.def"
                -l "${SCRATCH}/kernel32.lib")
  velkrona_step("compiling for the MSVC target" "${CLANG}" --target=x86_64-pc-windows-msvc
                -ffreestanding -O2 -Wall -Wextra -Werror "-I${prefix}/include" -c "${consumer}/msvc_caller.c"
                -o "${SCRATCH}/msvc_caller.obj")
  velkrona_step("linking with lld-link and Velkrona.lib" "${LLD_LINK}" /nologo /entry:start
                /subsystem:console /nodefaultlib "${SCRATCH}/msvc_caller.obj" "${prefix}/lib/Velkrona.lib"
                "${SCRATCH}/kernel32.lib" "/out:${run}/msvc.exe")
  velkrona_step("the MSVC-style caller" "${WINE}" "${run}/msvc.exe")
  return()
endif()

# Builds the example against the package under <prefix> both ways and runs
# it; <name> names the scratch trees. Any generators after <libdir> build the
# find_package caller once more each.
function(use_installed name prefix libdir)
  foreach(generator IN ITEMS "${GENERATOR}" ${ARGN})
    set(consumer "${SCRATCH}/find-package-${name}")
    if(NOT generator STREQUAL GENERATOR)
      string(MAKE_C_IDENTIFIER "${generator}" suffix)
      string(APPEND consumer "-${suffix}")
    endif()
    velkrona_configure("configuring a find_package caller" "${generator}"
                       -S "${SOURCE}/tests/consumer" -B "${consumer}" "-DCMAKE_C_COMPILER=${CC}"
                       "-DCMAKE_PREFIX_PATH=${prefix}" "-DEXAMPLE=${example}" "-DHOST_ONLY=${host_only}")
    velkrona_build("building a find_package caller" "${consumer}")
    velkrona_step("the find_package caller" "${programs}/consumer")
  endforeach()

  pc_flags("${prefix}" "${libdir}")
  execute_process(COMMAND "${PKG_CONFIG}" --variable=libdir velkrona OUTPUT_VARIABLE rpath
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  velkrona_step("building with pkg-config" "${CC}" "${example}" ${flags} "-Wl,-rpath,${rpath}"
                -o "${SCRATCH}/pkg-config-${name}")
  velkrona_step("the pkg-config caller" "${SCRATCH}/pkg-config-${name}")
endfunction()

# The build itself, installed with --prefix.
velkrona_install("install" "${BUILD}" --prefix "${SCRATCH}/prefix")
velkrona_multi_config_generator("${GENERATOR}" multi_config)
use_installed(prefix "${SCRATCH}/prefix" lib ${multi_config})

# A library-only build for /usr with a two-part libdir, installed into a
# staging tree with DESTDIR.
set(multiarch lib/x86_64-linux-gnu)
velkrona_configure("configuring a library-only build" "${GENERATOR}"
                   -S "${SOURCE}" -B "${SCRATCH}/library" "-DCMAKE_CXX_COMPILER=${CXX}"
                   -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR=${multiarch} ${velkrona_build_type}
                   -DVELKRONA_BUILD_TESTS=OFF -DVELKRONA_BUILD_EXAMPLE=OFF ${velkrona_nothing_but_cxx})
velkrona_build("building the library alone" "${SCRATCH}/library")
set(ENV{DESTDIR} "${SCRATCH}/staging")
velkrona_install("install with DESTDIR" "${SCRATCH}/library")
unset(ENV{DESTDIR})
foreach(file ${multiarch}/libvelkrona.so ${multiarch}/pkgconfig/velkrona.pc
             ${multiarch}/cmake/Velkrona/VelkronaConfig.cmake include/velkrona.h)
  if(NOT EXISTS "${SCRATCH}/staging/usr/${file}")
    message(FATAL_ERROR "the DESTDIR install lacks usr/${file}")
  endif()
endforeach()
use_installed(multiarch "${SCRATCH}/staging/usr" ${multiarch})
