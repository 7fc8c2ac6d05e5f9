#include "unpack.hpp"
#include "w14_26_36.inc"
