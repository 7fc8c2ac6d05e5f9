# Checks what a built module exports and imports, and that its code has no
# jump table or pointer table: no indirect jump or call but those that reach
# an imported function and the C run-time's own.
#   -DKIND=so  -DTOOL=<nm> -DOBJDUMP=<objdump> -DMODULE=<libvelkrona.so>
#   -DKIND=dll -DTOOL=<objdump>               -DMODULE=<Velkrona.dll>
cmake_minimum_required(VERSION 3.25)
set(expected find_unpack find_unpack_id find_unwrap)

# Clang's -fsanitize=function (part of -fsanitize=undefined) begins each C++
# function with a short jump over data: `eb NN` jumps over the NN bytes that
# follow, the signature "v2" (76 32) and the function's type. objdump decodes
# those bytes as instructions, at times as an ljmp or lcall through memory.
# Sets `out` to TRUE when the instruction at `address` starts in that data:
# the function at `start` begins with the jump, the signature follows it,
# and the address lies before the jump's target (both addresses hexadecimal,
# without 0x).
function(in_sanitizer_prologue objdump start address out)
  set(${out} FALSE PARENT_SCOPE)
  math(EXPR offset "0x${address} - 0x${start}")
  if(offset LESS 2 OR offset GREATER 256)
    return()
  endif()
  math(EXPR stop "0x${start} + 4")
  execute_process(COMMAND "${objdump}" -d --insn-width=8 --start-address=0x${start}
                          --stop-address=${stop} "${MODULE}"
                  OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
  if(rc EQUAL 0 AND listing MATCHES "\n *${start}:\teb ([0-9a-f][0-9a-f]) [^\n]*\n *[0-9a-f]+:\t76 32 ")
    math(EXPR data_end "2 + 0x${CMAKE_MATCH_1}")
    if(offset LESS data_end)
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()

# Fails on each indirect jump or call (through a register or memory) that is
# neither in one of the sections `stub_sections` nor in one of the run-time's
# functions `stubs` (section:name) nor, where `iat_low` < `iat_high`, through
# an import address table slot at `iat_low` to `iat_high` - 1: through the
# slot itself, or through the register the instruction just before loaded
# from it, as unoptimised code calls an imported function (a
# `mov disp32(%rip),%r64` is 7 bytes long, so the jump or call is 7 bytes
# after it). `allowed_as` says where the allowed ones are, for the report.
function(check_indirect_branches objdump stub_sections stubs iat_low iat_high allowed_as)
  # Named for the module, as checks of two modules may run side by side.
  get_filename_component(module_name "${MODULE}" NAME)
  set(listing "${module_name}.dis")
  execute_process(COMMAND "${objdump}" -d -C --no-show-raw-insn "${MODULE}" OUTPUT_FILE "${listing}"
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "objdump -d failed")
  endif()
  # Section and function headers, every jmp or call (after any prefix, such
  # as notrack or rex) whose operand starts with `*`, and where there is an
  # import address table every load of a 64-bit register from an address
  # relative to %rip.
  set(rip_load "mov +0x[0-9a-f]+\\(%rip\\),%r([a-z][a-z]|[0-9]+) +# ([0-9a-f]+) <")
  set(branch "l?(jmp|call)[a-z]* +\\*")
  if(iat_low LESS iat_high)
    set(branch "(${branch}|${rip_load})")
  endif()
  file(STRINGS "${listing}" lines
       REGEX "^Disassembly of section |^[0-9a-f]+ <.*>:$|^ *[0-9a-f]+:\t([a-zA-Z0-9.]+ )*${branch}")
  file(REMOVE "${listing}")
  set(loaded "")
  set(section "")
  set(function "")
  set(found "")
  set(count 0)
  set(allowed 0)
  set(skipped 0)
  set(start 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^Disassembly of section ([^:]+):$")
      set(section "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^0*([0-9a-f]+) <(.*)>:$")
      set(start "${CMAKE_MATCH_1}")
      set(function "${CMAKE_MATCH_2}")
    else()
      string(REGEX MATCH "^ *([0-9a-f]+):\t(.*)$" _ "${line}")
      set(address "${CMAKE_MATCH_1}")
      set(instruction "${CMAKE_MATCH_2}")
      # `loaded` is "<address 7 bytes on>;<register>" after a load from an
      # import address table slot, empty after anything else.
      set(loaded_before "${loaded}")
      set(loaded "")
      set(through_iat OFF)
      if(instruction MATCHES "^([a-zA-Z0-9.]+ )*${rip_load}")
        math(EXPR slot "0x${CMAKE_MATCH_3}")
        if(slot GREATER_EQUAL iat_low AND slot LESS iat_high)
          math(EXPR next "0x${address} + 7")
          set(loaded "${next};${CMAKE_MATCH_2}")
        endif()
        continue()
      endif()
      if(instruction MATCHES "\\*0x[0-9a-f]+\\(%rip\\) +# ([0-9a-f]+) <" AND iat_low LESS iat_high)
        math(EXPR slot "0x${CMAKE_MATCH_1}")
        if(slot GREATER_EQUAL iat_low AND slot LESS iat_high)
          set(through_iat ON)
        endif()
      elseif(instruction MATCHES "\\*%r([a-z0-9]+)$" AND loaded_before)
        math(EXPR here "0x${address}")
        if(loaded_before STREQUAL "${here};${CMAKE_MATCH_1}")
          set(through_iat ON)
        endif()
      endif()
      if(section IN_LIST stub_sections OR "${section}:${function}" IN_LIST stubs OR through_iat)
        math(EXPR allowed "${allowed} + 1")
        continue()
      endif()
      in_sanitizer_prologue("${objdump}" "${start}" "${address}" data)
      if(data)
        math(EXPR skipped "${skipped} + 1")
      else()
        string(APPEND found "\n  ${function}: ${instruction}")
        math(EXPR count "${count} + 1")
      endif()
    endif()
  endforeach()
  set(prologues "")
  if(skipped GREATER 0)
    set(prologues " (and ${skipped} decoded from the data of Clang's function-type prologues)")
  endif()
  if(found)
    message(FATAL_ERROR "${count} indirect jumps or calls, which only a jump table or a table of "
                        "routines would need:${found}\n  (beside them the ${allowed} ${allowed_as}${prologues})")
  endif()
  message(STATUS "no indirect jump or call but the ${allowed} ${allowed_as}${prologues}")
endfunction()

if(KIND STREQUAL "so")
  execute_process(COMMAND "${TOOL}" -D --defined-only "${MODULE}" OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed")
  endif()
  string(REGEX MATCHALL "[0-9a-f]+ [A-Za-z] [^\n]+" rows "${out}")
  set(names "")
  foreach(row IN LISTS rows)
    string(REGEX REPLACE "^[0-9a-f]+ [A-Za-z] " "" name "${row}")
    list(APPEND names "${name}")
  endforeach()
  list(SORT names)
  if(NOT names STREQUAL "${expected}")
    message(FATAL_ERROR "exported: ${names}; expected exactly: ${expected}")
  endif()
  message(STATUS "exports: ${names}")
  # The PLT's entries, and the C run-time's start-up and tear-down code
  # (crti, crtbeginS), which calls hooks it finds at load time.
  check_indirect_branches("${OBJDUMP}" ".plt;.plt.got;.plt.sec"
                          ".init:_init;.fini:_fini;.text:deregister_tm_clones;.text:register_tm_clones;.text:__do_global_dtors_aux;.text:frame_dummy"
                          0 0 "through the PLT and in the C run-time's start-up and tear-down code")
  return()
endif()

execute_process(COMMAND "${TOOL}" -p "${MODULE}" OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump failed")
endif()
if(NOT out MATCHES "Ordinal Base 1\n")
  message(FATAL_ERROR "the ordinal base is not 1")
endif()
string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table\n(([ \t]+\\[[ 0-9]+\\] [^\n]+\n)+)" table "${out}")
string(REGEX MATCHALL "\\[[ 0-9]+\\] [^\n]+" rows "${CMAKE_MATCH_1}")
set(names "")
foreach(row IN LISTS rows)
  string(REGEX REPLACE "^\\[[ ]*([0-9]+)\\] " "\\1=" entry "${row}")
  list(APPEND names "${entry}")
endforeach()
# Name pointer entries index the export address table from 0: ordinal - 1.
if(NOT names STREQUAL "0=find_unpack;1=find_unpack_id;2=find_unwrap")
  message(FATAL_ERROR "named exports: ${names}")
endif()
string(REGEX MATCHALL "\\[[ 0-9]+\\] \\+base\\[[ 0-9]+\\] [^\n]+" addresses "${out}")
list(LENGTH addresses count)
if(NOT count EQUAL 3)
  message(FATAL_ERROR "the export address table has ${count} entries, not 3")
endif()
foreach(row IN LISTS addresses)
  if(row MATCHES "Forwarder")
    message(FATAL_ERROR "forwarded export: ${row}")
  endif()
endforeach()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${out}")
foreach(row IN LISTS imports)
  string(REGEX REPLACE "DLL Name: " "" dll "${row}")
  string(TOLOWER "${dll}" dll)
  if(NOT dll MATCHES "^(kernel32|msvcrt|ntdll|api-ms-win-crt-[a-z0-9-]+|ucrtbase)\\.dll$")
    message(FATAL_ERROR "imports a DLL that is not part of Windows: ${dll}")
  endif()
  list(APPEND dlls "${dll}")
endforeach()
# The DLL is linked without the run-time's start-up code, so nothing would
# run a constructor, and a static TLS directory would keep the loader from
# turning thread calls off.
if(NOT out MATCHES "Entry 9 0+ 0+ Thread Storage Directory")
  string(REGEX MATCH "Entry 9 [^\n]+" tls "${out}")
  message(FATAL_ERROR "the module has a TLS directory: ${tls}")
endif()
execute_process(COMMAND "${TOOL}" -t "${MODULE}" OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump -t failed")
endif()
foreach(list CTOR DTOR)
  if(NOT symbols MATCHES "0x([0-9a-f]+) __${list}_LIST__\n")
    message(FATAL_ERROR "no __${list}_LIST__ in the symbol table")
  endif()
  math(EXPR ${list} "0x${CMAKE_MATCH_1}")
endforeach()
# An empty constructor list is its two 8-byte terminators.
math(EXPR ctor_bytes "${DTOR} - ${CTOR}")
if(NOT ctor_bytes EQUAL 16)
  message(FATAL_ERROR "the module has static constructors (${ctor_bytes} bytes of constructor list)")
endif()
message(STATUS "exports: ${names}; imports: ${dlls}; no TLS directory, no constructors")
# The DLL has no run-time start-up code: its only indirect jumps and calls go
# through the import address table, whose place the header gives.
string(REGEX MATCH "ImageBase[ \t]+([0-9a-fA-F]+)" _ "${out}")
set(image_base "0x${CMAKE_MATCH_1}")
if(NOT out MATCHES "Entry c ([0-9a-f]+) ([0-9a-f]+) Import Address Table Directory")
  message(FATAL_ERROR "no import address table directory in the header")
endif()
math(EXPR iat_low "${image_base} + 0x${CMAKE_MATCH_1}")
math(EXPR iat_high "${iat_low} + 0x${CMAKE_MATCH_2}")
check_indirect_branches("${TOOL}" "" "" ${iat_low} ${iat_high} "through the import address table")
