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
#   toolchain file find when the host's prefixes reach the configure, when a
#   later configure is given a new prefix and when the project writes one
#   into the cache (velkrona_windows_lookups).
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
# A host-only prefix and two Windows prefixes (one given to a configure, one
# given to an earlier configure of the same tree) each hold a header, a
# static library, a CMake package and a pkg-config module named vk_probe;
# the host prefix also holds them named vk_host_only. Each case names the
# Windows prefix in one way (-DCMAKE_PREFIX_PATH when it says nothing else)
# and brings the host prefix (or /usr) to the configure in another way, and
# is configured twice. Every configure must find vk_probe in the Windows
# prefix it is given, and winver.h there too, before the MinGW root's;
# windows.h and kernel32 in the MinGW root; and none of the host's files
# (neither vk_host_only nor the host's Google Test: header, library, package
# and module, which /usr and pkg-config's own search path hold), except
# where the project itself has made the host prefix a root: then what the
# host prefix holds is found in the order of the roots.
function(velkrona_windows_lookups toolchain)
  set(lookup "${SCRATCH}/lookup")
  set(host "${lookup}/host")
  set(windows "${lookup}/windows")
  set(earlier "${lookup}/earlier")
  set(mingw_root /usr/x86_64-w64-mingw32)
  foreach(prefix_names "${host};vk_probe;vk_host_only" "${windows};vk_probe" "${earlier};vk_probe")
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
  foreach(prefix IN ITEMS "${windows}" "${earlier}")
    file(WRITE "${prefix}/include/winver.h" "/* ${prefix} */\n")
  endforeach()
  # The project, with a preset for each Windows prefix, and a -C script that
  # names the Windows prefix as a project's initial cache would.
  set(source "${lookup}/source")
  file(COPY "${SOURCE}/tests/consumer/lookup/CMakeLists.txt" DESTINATION "${source}")
  file(WRITE "${source}/CMakePresets.json"
       "{\"version\": 3, \"configurePresets\": [\n"
       "  {\"name\": \"earlier\", \"cacheVariables\": {\"CMAKE_PREFIX_PATH\": \"${earlier}\"}},\n"
       "  {\"name\": \"windows\", \"cacheVariables\": {\"CMAKE_PREFIX_PATH\": \"${windows}\"}}]}\n")
  set(script "${lookup}/windows-prefix.cmake")
  file(WRITE "${script}" "set(CMAKE_PREFIX_PATH \"${windows}\" CACHE PATH \"Windows prefixes\" FORCE)\n")

  # What is looked up, and where it must be found: (given) in the Windows
  # prefix the configure is given; in the MinGW root; (not-host) nowhere or in
  # the MinGW root; (probe) in the given prefix, or in the host prefix where
  # the project has made that a root before it; (host-only) as not-host, or
  # in the host prefix where the project has made that a root.
  set(expected
    header:vk_probe.h probe header:vk_host_only.h host-only header:gtest/gtest.h not-host
    header:windows.h mingw header:winver.h given
    library:vk_probe probe library:vk_host_only host-only library:gtest not-host
    library:kernel32 mingw
    package:vk_probe probe package:vk_host_only host-only package:GTest not-host
    module:vk_probe probe module:vk_host_only host-only module:gtest not-host
    cflags:vk_probe probe cflags:vk_host_only host-only)
  set(lookups "")
  while(expected)
    list(POP_FRONT expected lookup_ place)
    list(APPEND lookups "${lookup_}")
    string(MAKE_C_IDENTIFIER "wanted_${lookup_}" wanted)
    set(${wanted} "${place}")
  endwhile()
  list(LENGTH lookups count)
  list(JOIN lookups "," lookups)

  # The cases: what each is; what it sets, "|" between settings; the Windows
  # prefix given to the first and the second configure; whether the host
  # prefix is a root on each: not-host, host (after the given prefix), or
  # host-first (before it). A setting is VAR=value in both configures'
  # environment, an option (-D, -C, --preset) for the first configure, or
  # "then <option>" for the second; a second configure given no option is
  # given the build tree alone, and reads the first's cache.
  set(as_given "windows windows")
  set(earlier_then_windows "earlier windows")
  set(never "not-host not-host")
  set(from_second "not-host host")
  set(always "host host")
  set(cases
    "CMAKE_PREFIX_PATH in the environment" "CMAKE_PREFIX_PATH=${host}" ${as_given} ${never}
    "/usr in the environment's CMAKE_PREFIX_PATH" "CMAKE_PREFIX_PATH=/usr" ${as_given} ${never}
    "CMAKE_INCLUDE_PATH and CMAKE_LIBRARY_PATH in the environment"
      "CMAKE_INCLUDE_PATH=${host}/include|CMAKE_LIBRARY_PATH=${host}/lib" ${as_given} ${never}
    "PKG_CONFIG_PATH in the environment" "PKG_CONFIG_PATH=${host}/lib/pkgconfig" ${as_given} ${never}
    "PKG_CONFIG_LIBDIR in the environment" "PKG_CONFIG_LIBDIR=${host}/lib/pkgconfig" ${as_given} ${never}
    "PKG_CONFIG_SYSROOT_DIR in the environment" "PKG_CONFIG_SYSROOT_DIR=${host}" ${as_given} ${never}
    "<Package>_ROOT in the environment" "vk_probe_ROOT=${host}|vk_host_only_ROOT=${host}|GTest_ROOT=/usr"
      ${as_given} ${never}
    "<Package>_DIR in the environment"
      "vk_probe_DIR=${host}/lib/cmake/vk_probe|vk_host_only_DIR=${host}/lib/cmake/vk_host_only"
      ${as_given} ${never}
    "the host prefix's bin/ on PATH" "PATH=${host}/bin:$ENV{PATH}" ${as_given} ${never}
    "the Windows prefix given as CMAKE_FIND_ROOT_PATH" "-DCMAKE_FIND_ROOT_PATH=${windows}"
      ${as_given} ${never}
    "the Windows prefix given by a -C script, with a help string" "-C${script}" ${as_given} ${never}
    "a new CMAKE_PREFIX_PATH given with -D to the second configure"
      "-DCMAKE_PREFIX_PATH=${earlier}|then -DCMAKE_PREFIX_PATH=${windows}" ${earlier_then_windows} ${never}
    "a new CMAKE_PREFIX_PATH given to the second configure by a -C script, with a help string and FORCE"
      "-DCMAKE_PREFIX_PATH=${earlier}|then -C${script}" ${earlier_then_windows} ${never}
    "a new CMAKE_PREFIX_PATH given to the second configure by a preset"
      "--preset=earlier|then --preset=windows" ${earlier_then_windows} ${never}
    "a <Package>_ROOT the project puts in the cache after project()"
      "-DADD_TO_CACHE=vk_host_only_ROOT|-DADDED=${host}" ${as_given} ${never}
    "CMAKE_PREFIX_PATH's cache entry extended by the project after project()"
      "-DADD_TO_CACHE=CMAKE_PREFIX_PATH|-DADDED=${host}" ${as_given} ${from_second}
    "CMAKE_PREFIX_PATH's cache entry extended by the project after project(), with set_property"
      "-DADD_TO_CACHE=CMAKE_PREFIX_PATH|-DADDED=${host}|-DADD_WITH=set_property" ${as_given} ${from_second}
    "CMAKE_PREFIX_PATH's cache entry extended by the project before project()"
      "-DADD_TO_CACHE=CMAKE_PREFIX_PATH|-DADDED=${host}|-DADD_BEFORE_PROJECT=ON" ${as_given} ${always}
    "CMAKE_PREFIX_PATH's cache entry extended by the project before project(), with set_property"
      "-DADD_TO_CACHE=CMAKE_PREFIX_PATH|-DADDED=${host}|-DADD_BEFORE_PROJECT=ON|-DADD_WITH=set_property"
      ${as_given} ${always}
    "a CMAKE_FIND_ROOT_PATH the project puts in the cache after project()"
      "-DADD_TO_CACHE=CMAKE_FIND_ROOT_PATH|-DADDED=${host}" ${as_given} "not-host host-first")

  set(faults "")
  set(number 0)
  while(cases)
    list(POP_FRONT cases case settings given_prefixes host_places)
    math(EXPR number "${number} + 1")
    string(REPLACE "|" ";" settings "${settings}")
    string(REPLACE " " ";" given_prefixes "${given_prefixes}")
    string(REPLACE " " ";" host_places "${host_places}")
    set(environment "")
    set(first_options "")
    set(second_options "")
    foreach(setting IN LISTS settings)
      if(setting MATCHES "^then (.*)$")
        list(APPEND second_options "${CMAKE_MATCH_1}")
      elseif(setting MATCHES "^-")
        list(APPEND first_options "${setting}")
      else()
        list(APPEND environment "${setting}")
      endif()
    endforeach()
    if(NOT first_options MATCHES "(^|;)(-DCMAKE_PREFIX_PATH=|-DCMAKE_FIND_ROOT_PATH=|-C|--preset)")
      list(APPEND first_options "-DCMAKE_PREFIX_PATH=${windows}")
    endif()
    set(tree "${lookup}/case-${number}")
    foreach(configure IN ITEMS first second)
      list(POP_FRONT given_prefixes given_now)
      list(POP_FRONT host_places host_now)
      if(configure STREQUAL "first")
        set(arguments -G "${GENERATOR}" -S "${source}" -B "${tree}" --toolchain "${toolchain}"
            "-DLOOKUPS=${lookups}" ${first_options})
      elseif(second_options)
        set(arguments -S "${source}" -B "${tree}" ${second_options})
      else()
        set(arguments "${tree}")
      endif()
      set(expectation "${given_now} ${host_now}")
      velkrona_step("configuring the look-ups (${case}, ${configure} configure)" "${CMAKE_COMMAND}" -E env
                    ${environment} "${CMAKE_COMMAND}" ${arguments})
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
        foreach(root_place "${windows}|windows" "${earlier}|earlier" "${mingw_root}|mingw")
          string(REPLACE "|" ";" root_place "${root_place}")
          list(GET root_place 0 root)
          cmake_path(IS_PREFIX root "${where}" NORMALIZE inside)
          if(inside)
            list(GET root_place 1 place)
          endif()
        endforeach()
        string(MAKE_C_IDENTIFIER "wanted_${lookup_}" wanted)
        set(wanted "${${wanted}}")
        if(wanted STREQUAL "given" OR (wanted STREQUAL "probe" AND NOT host_now STREQUAL "host-first"))
          set(wanted "${given_now}")
        elseif(wanted STREQUAL "probe" OR (wanted STREQUAL "host-only" AND NOT host_now STREQUAL "not-host"))
          set(wanted host)
        elseif(wanted STREQUAL "host-only")
          set(wanted not-host)
        endif()
        if(NOT (place STREQUAL wanted OR (wanted STREQUAL "not-host" AND place MATCHES "^(nowhere|mingw)$")))
          string(APPEND faults "\n  ${case}, ${configure} configure: ${lookup_} found ${where}")
        endif()
      endforeach()
      if(configure STREQUAL "first")
        set(found_first "${found}")
        set(expectation_first "${expectation}")
      elseif(expectation STREQUAL expectation_first AND NOT found STREQUAL found_first)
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
