// The DLL fixture's other two exports, written out so that their indirect
// branches are exactly these. find_unpack_id jumps through a register three
// times, none of them allowed: loaded from a pointer in the module's own
// data; after a load from the import address table into another register;
// and with an instruction between that load and the jump. find_unwrap calls
// through the import address table, once through the slot and once through
// the register loaded from it just before, as unoptimised code does (both
// allowed), and then through a pointer in the module's own data (not
// allowed). The entry point is the library's own DllMain, whose one call to
// kernel32 goes through the import address table too.
asm(R"(
  .text
  .globl find_unpack_id
find_unpack_id:
  testq %rcx, %rcx
  jz 1f
  movq routine_slot(%rip), %rax
  jmp *%rax
1:
  testq %rdx, %rdx
  jz 2f
  movq __imp_GetCurrentThreadId(%rip), %rax
  jmp *%rcx
2:
  movq __imp_GetCurrentThreadId(%rip), %rax
  addq $8, %rax
  jmp *%rax

  .globl find_unwrap
find_unwrap:
  subq $40, %rsp
  call *__imp_GetCurrentThreadId(%rip)
  movq __imp_GetCurrentThreadId(%rip), %rax
  call *%rax
  call *routine_slot(%rip)
  addq $40, %rsp
  ret

  .data
  .p2align 3
routine_slot:
  .quad find_unpack_id
)");
