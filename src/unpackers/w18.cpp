#include "unpack.hpp"
#include "w18.inc"
