#include "unpack.hpp"
#include "w16_56_64.inc"
