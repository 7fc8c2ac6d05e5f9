// Two functions that begin with a short jump over six bytes, which objdump
// decodes as `lcall *(%rdi)` (ff 1f) and two nops. find_unpack_id has the
// signature of Clang's -fsanitize=function prologue ("v2", 76 32) after the
// jump: its lcall is data, and its `jmp *%rdi` after the data is a real
// indirect jump. find_unwrap has no signature: its lcall counts.
asm(R"(
  .text
  .globl find_unpack_id
  .type find_unpack_id, @function
find_unpack_id:
  .byte 0xeb, 0x06, 0x76, 0x32, 0xff, 0x1f, 0x90, 0x90
  jmp *%rdi
  .size find_unpack_id, . - find_unpack_id

  .globl find_unwrap
  .type find_unwrap, @function
find_unwrap:
  .byte 0xeb, 0x06, 0x90, 0x90, 0xff, 0x1f, 0x90, 0x90
  ret
  .size find_unwrap, . - find_unwrap
)");
