#include "driver/BlockReaders.h"
