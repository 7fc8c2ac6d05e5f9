#include "unpack.hpp"
#include "w28.inc"
