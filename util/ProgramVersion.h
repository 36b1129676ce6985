#pragma once

// The program's version as the start-up box, --version and the comment of
// every result file give it.
inline constexpr char kProgramVersion[] = "0.3.5a";
