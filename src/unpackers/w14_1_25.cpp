#include "unpack.hpp"
#include "w14_1_25.inc"
