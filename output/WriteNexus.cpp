#include "output/WriteNexus.h"
