#include "unpack.hpp"
#include "w16_1_31.inc"
