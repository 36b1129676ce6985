#pragma once

#include <string>

namespace testsupport {

// The whole content of a file as bytes; empty when it cannot be read.
std::string ReadFile(const std::string& path);

// Whether something of that name exists.
bool FileExists(const std::string& path);

}  // namespace testsupport
