#include "unpack.hpp"
#include "w10_37_51.inc"
