#pragma once

#include <cstdint>

// The join of one block of the packed kernel (PackedDebt) at one node, on
// its planes: one word per state, bit i for unit i of the block.
namespace packed_join {

// a and b are the descendants' planes, out the node's (n = P planes when
// P > 0, else p); returns the word of the units that cost a step here.
template <int P>
inline __attribute__((always_inline)) uint64_t JoinBlock(const uint64_t* __restrict a,
                                                         const uint64_t* __restrict b,
                                                         uint64_t* __restrict out, int p) {
  const int n = P > 0 ? P : p;
  uint64_t any_a = 0, any_b = 0, any_x = 0;
  for (int k = 0; k < n; ++k) {
    any_a |= a[k];
    any_b |= b[k];
    any_x |= a[k] & b[k];
  }
  const uint64_t none = ~any_x;
  for (int k = 0; k < n; ++k) out[k] = (a[k] & b[k]) | ((a[k] | b[k]) & none);
  return any_a & any_b & none;
}

// JoinBlock for p planes, made with the count fixed for up to P planes.
template <int P>
inline __attribute__((always_inline)) uint64_t JoinPlanes(const uint64_t* a, const uint64_t* b,
                                                          uint64_t* out, int p) {
  if (p == P) return JoinBlock<P>(a, b, out, p);
  return JoinPlanes<P - 1>(a, b, out, p);
}

template <>
inline __attribute__((always_inline)) uint64_t JoinPlanes<0>(const uint64_t* a, const uint64_t* b,
                                                             uint64_t* out, int p) {
  return JoinBlock<0>(a, b, out, p);
}

}  // namespace packed_join
