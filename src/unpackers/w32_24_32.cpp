#include "unpack.hpp"
#include "w32_24_32.inc"
