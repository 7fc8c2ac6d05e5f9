// Decodes one record through the library built as a subproject.
#include "velkrona.h"

int main() {
  const unsigned char record[3] = {0x12, 0x34, 0x56};
  double values[2] = {};
  unpack_param param = 0;
  const unpack_fn unpack = find_unpack(2, 12, 0, 0, &param);
  if (!unpack) return 1;
  unpack(record, values, param);
  return values[0] == 0x123 && values[1] == 0x456 ? 0 : 2;
}
