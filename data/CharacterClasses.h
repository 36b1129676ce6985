#pragma once

#include <vector>

// How a character is scored: its type and, for the morphological types,
// whether some taxon carries a polymorphism mark in it (then the passes
// with the polymorphic charging rules apply).
enum class ChrClass : unsigned char {
  kPlainUnordered,
  kPolyUnordered,
  kPlainOrdered,
  kPolyOrdered,
  kStratigraphic,
  // Codes no reader gives: 2, 3 and negative codes count as morphological
  // but have no passes of their own; codes above 4 (first and last
  // appearances) belong to the stratigraphic family.
  kOtherMorphological,
  kOtherStratigraphic,
};

inline bool IsOrdered(ChrClass c) {
  return c == ChrClass::kPlainOrdered || c == ChrClass::kPolyOrdered;
}
inline bool IsUnordered(ChrClass c) {
  return c == ChrClass::kPlainUnordered || c == ChrClass::kPolyUnordered;
}
inline bool IsPolymorphic(ChrClass c) {
  return c == ChrClass::kPolyUnordered || c == ChrClass::kPolyOrdered;
}

// Which characters an operation takes, and as what.
enum class ChrChoice {
  // TotalDebt and TotalDebtPolymorph: every included character of two or
  // more states. Type 4 is stratigraphic, type 1 ordered, every other code
  // unordered (plain or polymorphic by its marks).
  kScored,
  // Final sets (MakeFullFS, RefreshFullFS): every morphological code,
  // included or not. Ordered characters are taken plain (their final sets
  // come from the plain ordered passes, marks or not); 2, 3 and negative
  // codes stay kOtherMorphological and make nothing.
  kFinalSets,
  // Fit indices: every morphological code, included or not, marks ignored.
  kFitIndices,
  // The morph estimate of fixing a tip: included characters of two or more
  // states of type 0 or 1, marks ignored.
  kTipGain,
};

// One character as an operation takes it.
struct ClassedChr {
  int chr;
  ChrClass cls;
  int nstates;
};

// The class of every character and, for each ChrChoice, the characters it
// takes in ascending order. DATA builds it from the types, inclusion,
// numbers of states and polymorphism marks whenever one of them changed
// since the last build.
class CharacterClasses {
 public:
  // types, included and nstates hold nchrs+1 entries (character 0 unused);
  // marks is the row of polymorphism marks of the taxa as a whole. Null
  // arrays count as type 0, excluded, no states and no marks.
  void Build(int nchrs, const int* types, const bool* included, const int* nstates,
             const bool* marks);

  int NChrs() const { return static_cast<int>(classes_.size()) - 1; }
  // The class of character c from its code and marks (1 <= c <= NChrs()).
  ChrClass Class(int c) const { return classes_[c]; }
  // The class the scoring of character c alone uses: the kScored mapping
  // whether or not c is included.
  ChrClass ScoredAs(int c) const { return scored_as_[c]; }
  const std::vector<ClassedChr>& Chosen(ChrChoice choice) const {
    return chosen_[static_cast<int>(choice)];
  }

 private:
  static const int kChoices = 4;
  std::vector<ChrClass> classes_;
  std::vector<ChrClass> scored_as_;
  std::vector<ClassedChr> chosen_[kChoices];
};
