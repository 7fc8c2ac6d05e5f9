// Memory that ends where an inaccessible page begins, so that a read of one
// byte too many faults.
#pragma once

#include <cstddef>

namespace vt {

class guarded {
 public:
  explicit guarded(std::size_t capacity);
  ~guarded();
  guarded(const guarded&) = delete;
  guarded& operator=(const guarded&) = delete;

  // The address whose `size` bytes end at the last readable byte.
  unsigned char* tail(std::size_t size) const { return limit_ - size; }
  // The first inaccessible byte.
  unsigned char* limit() const { return limit_; }
  std::size_t capacity() const { return capacity_; }

 private:
  unsigned char* base_ = nullptr;
  unsigned char* limit_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t mapped_ = 0;
};

}  // namespace vt
