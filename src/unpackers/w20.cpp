#include "unpack.hpp"
#include "w20.inc"
