#pragma once

// Developer switches read from the environment (MORVAKINE_PLAIN,
// MORVAKINE_VERIFY, MORVAKINE_PLAIN_RAND, MORVAKINE_PLAIN_KERNEL, ...): they
// turn a fast path off or check it, for comparing a fast path with the plain
// procedure; users never need them. A switch is on when the variable is set
// to a non-empty value other than "0".
bool DeveloperSwitchOn(const char* name);
