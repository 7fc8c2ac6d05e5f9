#include "unpack.hpp"
#include "w32_1_23.inc"
