#include "unpack.hpp"
#include "narrow.inc"
