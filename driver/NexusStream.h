#pragma once

#include <istream>

// Reading steps shared by the block readers.
