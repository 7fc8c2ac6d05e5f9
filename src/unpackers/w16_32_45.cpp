#include "unpack.hpp"
#include "w16_32_45.inc"
