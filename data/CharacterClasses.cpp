/*
 * Turns each character's type code, inclusion, state count and polymorphism mark into a class, and
 * lists the characters each ChrChoice takes. Build derives the class from code and mark, then asks
 * Take, choice by choice, whether the character belongs and under which class. Each call starts
 * from empty lists, so nothing of an earlier build survives.
 */
#include "data/CharacterClasses.h"

#include "data/ChrType.h"

namespace {

ChrClass ClassOfCode(int code, bool marked) {
  switch (code) {
    case kUnorderedType:
      return marked ? ChrClass::kPolyUnordered : ChrClass::kPlainUnordered;
    case kOrderedType:
      return marked ? ChrClass::kPolyOrdered : ChrClass::kPlainOrdered;
    case kStratType:
      return ChrClass::kStratigraphic;
    default:
      return IsStratType(code) ? ChrClass::kOtherStratigraphic : ChrClass::kOtherMorphological;
  }
}

// Marks dropped: the plain form of a class.
ChrClass Plain(ChrClass c) {
  if (c == ChrClass::kPolyUnordered) return ChrClass::kPlainUnordered;
  if (c == ChrClass::kPolyOrdered) return ChrClass::kPlainOrdered;
  return c;
}

// The scoring of one character: stratigraphic, ordered, and every other
// code unordered.
ChrClass ScoringClass(ChrClass c, bool marked) {
  // These two classes don't record the mark, so it has to be passed in separately.
  if (c == ChrClass::kOtherMorphological || c == ChrClass::kOtherStratigraphic)
    return marked ? ChrClass::kPolyUnordered : ChrClass::kPlainUnordered;
  return c;
}

bool IsMorphological(ChrClass c) {
  return c != ChrClass::kStratigraphic && c != ChrClass::kOtherStratigraphic;
}

// Whether choice takes a character of class c, and as what.
bool Take(ChrChoice choice, ChrClass c, bool marked, bool included, int nstates, ChrClass& as) {
  const bool scored = included && nstates >= 2;
  switch (choice) {
    case ChrChoice::kScored:
      as = ScoringClass(c, marked);
      return scored;
    case ChrChoice::kFinalSets:
      as = (c == ChrClass::kPolyOrdered) ? ChrClass::kPlainOrdered : c;
      return IsMorphological(c);
    case ChrChoice::kFitIndices:
      as = Plain(c);
      return IsMorphological(c);
    case ChrChoice::kTipGain:
      as = Plain(c);
      // This tests the class made from the code, not the scoring class, so code 2 is left out here
      // although kScored takes it as unordered.
      return scored && (IsOrdered(c) || IsUnordered(c));
  }
  return false;
}

}  // namespace

void CharacterClasses::Build(int nchrs, const int* types, const bool* included, const int* nstates,
                             const bool* marks) {
  // A negative count becomes 0, which still leaves the unused entry 0, so NChrs() gives 0 and not
  // -1.
  const int n = nchrs > 0 ? nchrs : 0;
  classes_.assign(n + 1, ChrClass::kPlainUnordered);
  scored_as_.assign(n + 1, ChrClass::kPlainUnordered);
  for (auto& list : chosen_) list.clear();
  for (int c = 1; c <= n; ++c) {
    const bool marked = marks != nullptr && marks[c];
    const ChrClass cls = ClassOfCode(types ? types[c] : kUnorderedType, marked);
    const bool inc = included != nullptr && included[c];
    const int ns = nstates ? nstates[c] : 0;
    classes_[c] = cls;
    scored_as_[c] = ScoringClass(cls, marked);
    // The cast relies on the ChrChoice enumerators running from 0 to kChoices - 1.
    for (int k = 0; k < kChoices; ++k) {
      ChrClass as = cls;
      // An included, marked character of type 1 with 3 states enters all four lists: as
      // kPolyOrdered for kScored and as kPlainOrdered for the others.
      if (Take(static_cast<ChrChoice>(k), cls, marked, inc, ns, as))
        chosen_[k].push_back(ClassedChr{c, as, ns});
    }
  }
}
