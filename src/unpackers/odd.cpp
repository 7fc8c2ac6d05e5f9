#include "unpack.hpp"
#include "odd.inc"
