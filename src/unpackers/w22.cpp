#include "unpack.hpp"
#include "w22.inc"
