# Checks the shape of every array unpacker in the module's machine code: the
# module disassembled with the objdump of its platform, read by code_shapes.
#   -DOBJDUMP=<objdump> -DMODULE=<module> -DPROGRAM=<code_shapes> [-DEMULATOR=<wine>]
#   -DCONFIG=<configuration> -DOPTIMISATION=<the library's -O option there, if any>
# The shapes written down are those of -O3, Release's level: at any other the
# check does not apply, and says so instead.
if(NOT OPTIMISATION STREQUAL "-O3")
  if(OPTIMISATION)
    set(level "at ${OPTIMISATION}")
  else()
    set(level "with no -O option")
  endif()
  message("code shapes not checked: ${CONFIG} compiles the library ${level}, "
          "and the shapes written down are those of -O3, as Release compiles it")
  return()
endif()
set(listing routines.dis)
execute_process(COMMAND "${OBJDUMP}" -d --no-show-raw-insn "${MODULE}" OUTPUT_FILE "${listing}"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${MODULE}")
endif()
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" "${listing}" RESULT_VARIABLE rc)
file(REMOVE "${listing}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "array unpackers whose machine code has another shape than their own")
endif()
