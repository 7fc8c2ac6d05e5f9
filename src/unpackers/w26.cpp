#include "unpack.hpp"
#include "w26.inc"
