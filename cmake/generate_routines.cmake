# Turns src/routines.list into the list of routines each source compiles,
# and the translation units of the array unpackers.
#
#   cmake -DLIST=<routines.list> -DOUT=<dir> -P generate_routines.cmake
#
# Writes into OUT:
#   <source>.inc       the routines of one source, one macro line for each
#                      width and count (or width, for the readers); the
#                      macros are in src/common/routine_macros.hpp
#   routines.inc       every source's lines, for the declarations and the
#                      lookup tables (src/lookup/lookup.cpp)
#   unpackers/<source>.cpp
#                      the translation unit of each array source
# A file is rewritten only when its contents change. Where each routine lies
# in the tables, and which counts a width's table has room for, is fixed in
# src/lookup/lookup.cpp alone.

cmake_minimum_required(VERSION 3.25)

include("${CMAKE_CURRENT_LIST_DIR}/routine_list.cmake")
velkrona_read_routine_list("${LIST}")

set(all "")
set(sources "")
foreach(line IN LISTS VK_LINES)
  string(REPLACE "|" ";" f "${line}")
  list(GET f 0 family)
  list(GET f 1 source)
  list(GET f 2 widths)
  list(GET f 3 counts)
  if(NOT source IN_LIST sources)
    list(APPEND sources "${source}")
    set(body_${source} "")
  endif()
  velkrona_expand("${widths}" width_list)
  set(text "")
  if(family STREQUAL "array")
    velkrona_expand("${counts}" count_list)
    foreach(w IN LISTS width_list)
      foreach(n IN LISTS count_list)
        if(w EQUAL 0)
          string(APPEND text "VK_ZERO(${n})\n")
        elseif(w EQUAL 1)
          # A signed one-bit field has no routine of its own.
          string(APPEND text "VK_UNPACK_UNSIGNED(${w}, ${n})\n")
        else()
          string(APPEND text "VK_UNPACK(${w}, ${n})\n")
        endif()
      endforeach()
    endforeach()
  elseif(family STREQUAL "id")
    foreach(w IN LISTS width_list)
      if(w EQUAL 0)
        string(APPEND text "VK_ID0()\n")
      else()
        string(APPEND text "VK_ID(${w})\n")
      endif()
    endforeach()
  elseif(family STREQUAL "unwrap")
    foreach(w IN LISTS width_list)
      string(APPEND text "VK_UNWRAP(${w})\n")
    endforeach()
  else()
    message(FATAL_ERROR "routines.list: unknown family '${family}'")
  endif()
  string(APPEND body_${source} "${text}")
  string(APPEND all "${text}")
endforeach()

function(velkrona_write name text)
  set(path "${OUT}/${name}")
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${text}")
endfunction()

file(MAKE_DIRECTORY "${OUT}/unpackers")
set(banner "// Generated from routines.list; do not edit.\n")
foreach(source IN LISTS sources)
  velkrona_write("${source}.inc" "${banner}${body_${source}}")
endforeach()
velkrona_write("routines.inc" "${banner}${all}")
foreach(source IN LISTS VK_ARRAY_SOURCES)
  velkrona_write("unpackers/${source}.cpp"
    "${banner}#include \"unpackers/unpack.hpp\"\n#include \"${source}.inc\"\n")
endforeach()
