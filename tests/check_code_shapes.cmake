# Checks the shape of every array unpacker in the module's machine code: the
# module disassembled with the objdump of its platform, read by code_shapes.
#   -DOBJDUMP=<objdump> -DMODULE=<module> -DPROGRAM=<code_shapes> [-DEMULATOR=<wine>]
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
