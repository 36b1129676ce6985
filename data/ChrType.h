#pragma once

// Character type codes as DATA stores them (one int per character) and the
// ASSUMPTIONS block sets them. Readers give 0, 1 and 4 only; 5 and 6 are
// read by MakeStratSVP alone.
enum ChrType : int {
  kUnorderedType = 0,
  kOrderedType = 1,
  kStratType = 4,
  kFirstAppearanceType = 5,
  kLastAppearanceType = 6,
};

// The stratigraphic family: every code above 3 holds ranges or appearance
// dates, never morphology, and never carries a polymorphism mark.
inline bool IsStratType(int code) { return code > 3; }
