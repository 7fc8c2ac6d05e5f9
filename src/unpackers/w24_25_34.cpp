#include "unpack.hpp"
#include "w24_25_34.inc"
