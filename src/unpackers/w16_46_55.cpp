#include "unpack.hpp"
#include "w16_46_55.inc"
