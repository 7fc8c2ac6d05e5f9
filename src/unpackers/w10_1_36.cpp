#include "unpack.hpp"
#include "w10_1_36.inc"
