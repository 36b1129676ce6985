#pragma once

#include <memory>
#include <type_traits>

// What the owning holders (OwnedVector, OwnedMatrix, OwnedCube, OwnedTree,
// OwnedTreeList) share: a pointer P made by one allocation function, held
// with the release Free that keeps the counts it was made with, so that it
// is freed for those counts whatever counts its owner holds meanwhile. It
// hands out the raw P the operations take: it converts to P and is indexed
// like one. Empty (null) until a holder makes it; a move leaves the source
// empty. Never free the pointer it hands out.
template <typename P, typename Free>
class OwnedHandle {
 public:
  void Release() { held_.reset(); }
  P get() const { return held_.get(); }
  operator P() const { return held_.get(); }

 protected:
  // Holds p, made for the counts free keeps. The holder releases the old
  // block before it makes the new one, so that two never have to fit at
  // once and a making that throws leaves it empty.
  void Hold(P p, Free free) { held_ = Holder(p, free); }
  // The release of what is held, with its counts; null when empty.
  const Free* Made() const { return held_ ? &held_.get_deleter() : nullptr; }

 private:
  using Holder = std::unique_ptr<std::remove_pointer_t<P>, Free>;
  Holder held_;
};
