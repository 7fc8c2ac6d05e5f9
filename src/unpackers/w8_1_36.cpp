#include "unpack.hpp"
#include "w8_1_36.inc"
