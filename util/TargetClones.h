#pragma once

// Hot loops marked with MORVAKINE_TARGET_CLONES are compiled three times
// (AVX2, a population-count instruction, plain) and the loader picks the
// version the processor runs; every version computes the same values (no
// fused multiply-add, integer and exact floating-point operations only).
// clang 14 emits the picker only in the unit that defines the function, so
// a call from another unit would find no symbol: clang builds (the fuzzing
// build) take the plain version alone. So do ThreadSanitizer builds: the
// picker runs while the program is loaded, before the sanitizer's run-time
// is ready, and crashes there.
#if defined(__clang__) || defined(__SANITIZE_THREAD__)
#define MORVAKINE_TARGET_CLONES
#else
#define MORVAKINE_TARGET_CLONES __attribute__((target_clones("avx2", "popcnt", "default")))
#endif
