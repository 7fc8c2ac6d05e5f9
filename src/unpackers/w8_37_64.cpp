#include "unpack.hpp"
#include "w8_37_64.inc"
