#include "unpack.hpp"
#include "w24_1_24.inc"
