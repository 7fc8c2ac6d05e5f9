/* A caller built for the MSVC target and linked with Velkrona.lib. There is
 * no C run-time to link here, so it is freestanding: its own entry point,
 * and its verdict as the process exit code (0 when every check holds). */
#include "velkrona.h"

__declspec(dllimport) void __stdcall ExitProcess(unsigned code);

/* The MSVC target's compilers reference this whenever floating point is
 * used; the run-time would define it. */
int _fltused;

static unsigned check(void) {
  /* Two unsigned 12-bit fields 0x123 and 0x456, then signed 4-bit -1, 7. */
  static const unsigned char record[4] = {0x12, 0x34, 0x56, 0xF7};
  double values[2];
  unpack_param param = 0;

  unpack_fn unpack = find_unpack(2, 12, 0, 0, &param);
  if (!unpack) return 1;
  unpack(record, values, param);
  if (values[0] != 291.0 || values[1] != 1110.0) return 2;

  unpack = find_unpack(2, 4, 1, 0, &param);
  if (!unpack) return 3;
  unpack(record + 3, values, param);
  if (values[0] != -1.0 || values[1] != 7.0) return 4;

  /* 100 values take the generic routine and its parameter word. */
  if (!find_unpack(100, 12, 1, 4, &param) || param != 4 + 12 * 256 + 100 * 65536) return 5;

  unpack_id_fn id = find_unpack_id(5, 3);
  if (!id || id(record) != 0x12) return 6; /* bits 3-7 of 0x12: 0b10010 */

  unwrap_fn unwrap = find_unwrap(8, 0);
  if (!unwrap || unwrap(record, 0x1FF) != 0x212) return 7;
  return 0;
}

void __stdcall start(void) { ExitProcess(check()); }
