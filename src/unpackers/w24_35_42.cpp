#include "unpack.hpp"
#include "w24_35_42.inc"
