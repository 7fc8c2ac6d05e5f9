#include "unpack.hpp"
#include "w12_1_30.inc"
