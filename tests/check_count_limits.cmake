# The count limits as the header's comment and the README's table give them,
# against the library's own table (unpack_count_limit in lookup.cpp).
#   -DHEADER=<velkrona.h> -DREADME=<README.md> -DLOOKUP=<lookup.cpp>
cmake_minimum_required(VERSION 3.25)

# Sets limit_<width> in the caller for every width of <widths> ("A", "A-B",
# "odd A-B", or a list of them).
macro(set_limits widths limit)
  foreach(item ${widths})
    string(STRIP "${item}" item)
    if(item MATCHES "^(odd )?([0-9]+)-([0-9]+)$")
      set(step 1)
      if(CMAKE_MATCH_1)
        set(step 2)
      endif()
      foreach(w RANGE ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${step})
        set(limit_${w} ${limit})
      endforeach()
    elseif(item MATCHES "^[0-9]+$")
      set(limit_${item} ${limit})
    else()
      message(FATAL_ERROR "not a width: '${item}'")
    endif()
  endforeach()
endmacro()

# Joins limit_0 .. limit_32 into `out`, "?" for a width not given, and
# forgets them.
macro(joined_limits out)
  set(${out} "")
  foreach(w RANGE 32)
    if(DEFINED limit_${w})
      list(APPEND ${out} "${w}:${limit_${w}}")
    else()
      list(APPEND ${out} "${w}:?")
    endif()
    unset(limit_${w})
  endforeach()
endmacro()

# Sets `out` to the comma-separated items of the first group of <pattern> in
# <file>, comment continuations (" *") and line breaks left out.
function(listed_in file pattern what out)
  file(READ "${file}" text)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "${file} has no ${what}")
  endif()
  string(REGEX REPLACE "\n( \\*)?" "" items "${CMAKE_MATCH_1}")
  string(REPLACE "," ";" items "${items}")
  set(${out} "${items}" PARENT_SCOPE)
endfunction()

listed_in("${LOOKUP}" "unpack_count_limit\\[33\\] = {([^}]*)}" "unpack_count_limit table" values)
set(w 0)
foreach(value IN LISTS values)
  string(STRIP "${value}" limit_${w})
  math(EXPR w "${w} + 1")
endforeach()
joined_limits(library)

listed_in("${HEADER}" "Count limits, width: limit\\.([^.]*)\\. Widths 33-57 have none\\."
          "count limits comment ending with widths 33-57" entries)
foreach(entry IN LISTS entries)
  if(NOT entry MATCHES "^(.*): *([0-9]+) *$")
    message(FATAL_ERROR "the header's count limits: not 'widths: limit': '${entry}'")
  endif()
  set_limits("${CMAKE_MATCH_1}" ${CMAKE_MATCH_2})
endforeach()
joined_limits(header)

file(READ "${README}" text)
string(REGEX MATCHALL "\n\\| [0-9][0-9, ]* \\| [0-9]+ \\|" rows "${text}")
foreach(row IN LISTS rows)
  string(REGEX MATCH "\\| ([0-9, ]+) \\| ([0-9]+) \\|" row "${row}")
  string(REPLACE "," ";" widths "${CMAKE_MATCH_1}")
  set_limits("${widths}" ${CMAKE_MATCH_2})
endforeach()
joined_limits(readme)
if(NOT text MATCHES "\n\\| 33 to 57 \\| none")
  message(FATAL_ERROR "the README's table does not give widths 33 to 57 no limit")
endif()

foreach(doc header readme)
  if(NOT "${${doc}}" STREQUAL "${library}")
    message(FATAL_ERROR "the ${doc}'s count limits differ from the library's:\n${${doc}}\n${library}")
  endif()
endforeach()
