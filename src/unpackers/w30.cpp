#include "unpack.hpp"
#include "w30.inc"
