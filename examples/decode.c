/* Decode records of 32 signed 12-bit samples that start 4 bits into the
 * record, then records of 100 such samples, and print the values. */
#include <stdio.h>
#include <string.h>

#include "velkrona.h"

/* Packs `count` 12-bit samples most significant bit first from bit 4. */
static void pack12(unsigned char *record, size_t size, const int *samples, int count) {
  memset(record, 0, size);
  for (int i = 0; i < count; ++i) {
    unsigned value = (unsigned)samples[i] & 0xFFFu;
    for (int bit = 0; bit < 12; ++bit) {
      if (value & (0x800u >> bit)) {
        unsigned pos = 4u + (unsigned)(i * 12 + bit);
        record[pos / 8] |= (unsigned char)(0x80u >> (pos % 8));
      }
    }
  }
}

static int decode(int count) {
  unpack_param param = 0;
  unpack_fn unpack = find_unpack(count, 12, 1, 4, &param);
  if (!unpack) {
    fprintf(stderr, "no routine for %d samples\n", count);
    return 1;
  }
  int samples[100];
  unsigned char record[151];
  double values[100];
  for (int record_no = 0; record_no < 2; ++record_no) {
    for (int i = 0; i < count; ++i) samples[i] = (i * 97 + record_no * 1000) % 4096 - 2048;
    pack12(record, sizeof record, samples, count);
    unpack(record, values, param);
    printf("%d samples, record %d:", count, record_no);
    for (int i = 0; i < count; ++i) {
      if (values[i] != (double)samples[i]) {
        fprintf(stderr, "\nsample %d: got %g, packed %d\n", i, values[i], samples[i]);
        return 1;
      }
      if (i < 8) printf(" %g", values[i]);
    }
    printf(" ... %g\n", values[count - 1]);
  }
  return 0;
}

int main(void) {
  /* 32 samples have a routine of their own; 100 go to a generic routine
   * that reads the shape from the word the lookup stored. */
  return decode(32) || decode(100);
}
