#include "unpack.hpp"
#include "w12_31_42.inc"
