// Memory between two inaccessible pages, so that a read of one byte before
// the start or one byte past the end faults.
#pragma once

#include <cstddef>

namespace vt {

class guarded {
 public:
  explicit guarded(std::size_t capacity);
  ~guarded();
  guarded(const guarded&) = delete;
  guarded& operator=(const guarded&) = delete;

  // The first readable byte: a read before it faults.
  unsigned char* head() const { return base_; }
  // The address whose `size` bytes end at the last readable byte.
  unsigned char* tail(std::size_t size) const { return limit_ - size; }
  // The first inaccessible byte past the end.
  unsigned char* limit() const { return limit_; }
  std::size_t capacity() const { return capacity_; }

 private:
  unsigned char* mapping_ = nullptr;
  unsigned char* base_ = nullptr;
  unsigned char* limit_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t mapped_ = 0;
};

}  // namespace vt
