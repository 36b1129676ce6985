#pragma once

#include <cstdlib>

#include "util/AdditiveGenerator.h"

// The stream of random draws of the search. The C library's srand() and
// rand() are its source; where the library's generator is the additive one
// that AdditiveGenerator copies (checked at every seeding), the draws come
// from the copy, which gives the same values far more cheaply and can be
// run in tight loops.
//
// Why the same seed still gives the same search: SeedSearchDraws seeds the
// library with srand(seed) exactly as before, then compares the copy seeded
// alike with the library's first kCheckDraws outputs and seeds the library
// again. Only on agreement does the copy take over; the copy's k-th output
// then is the library's k-th output after srand(seed) for every k (same
// recurrence, same start), and every draw of the search goes through
// SearchDraw() or straight to the copy (Next, NextPick, SkipSequence,
// JumpSequence) in the order the search asks for draws, so the search sees
// the very values the library would have given it, one for one.
// MORVAKINE_PLAIN_RAND=1 in the environment keeps rand() itself.
//
// With two or more draw threads (SetDrawThreads, the command line's
// --threads) a second thread runs ahead of the search from each seeding on
// (DrawsAhead): it keeps the starts of the coming blocks of the copy and
// walks the addition sequences in them, so that a sequence the search only
// consumes is passed over in one jump to where walking it would end; the
// values and their order are those of the copy alone.
// MORVAKINE_NO_THREADS=1 in the environment keeps everything on one thread.
//
// The library's own generator is left at its seeding while the copy runs;
// nothing else in the program calls rand() directly. Code that needs the
// library itself in step with the stream (a rand() call of its own) calls
// LibraryInStep() first, which draws from the library as many values as
// the copy gave and returns the stream to rand(). srand() elsewhere starts
// an unrelated stream: the search's stream starts again only through
// SeedSearchDraws.
//
// Why a run can be resumed from a count of draws: the library's generator
// cannot be read, but every state it reaches is srand(seed) followed by some
// number of rand() calls, and the copy's state is the same function of the
// same count. DrawsTaken() is that count: with the copy, the outputs it has
// handed out (Next, NextPick, SkipSequence and JumpSequence all move its
// place, Taken()); with rand() itself, the calls made through PlainDraw(),
// which every draw of the search goes through. SkipDraws(k) after
// SeedSearchDraws(seed) therefore leaves the stream where the run that
// counted k stood: its next draw is the (k+1)-th output after srand(seed)
// either way (the copy jumps there block by block; rand() is called k
// times). LibraryInStep keeps the count: the library has then given as many
// values as the copy had.
namespace random_draws {

struct Stream {
  bool copy = false;
  AdditiveGenerator generator;
  // rand() calls since the seeding while the copy is not used.
  unsigned long long plain_taken = 0;
};
extern Stream stream;

// Outputs compared at each seeding.
const int kCheckDraws = 1000;

void SeedSearchDraws(unsigned int seed);
// One rand() call, counted (see DrawsTaken).
inline int PlainDraw() {
  ++stream.plain_taken;
  return std::rand();
}
// One draw, 0 .. RAND_MAX.
inline int SearchDraw() { return stream.copy ? stream.generator.Next() : PlainDraw(); }
// Draws taken from the stream since the last SeedSearchDraws.
inline unsigned long long DrawsTaken() {
  return stream.copy ? stream.generator.Taken() : stream.plain_taken;
}
// Takes draws, unseen, until DrawsTaken() is k (nothing when it is there
// already or past it).
void SkipDraws(unsigned long long k);
// Whether the draws come from the copy.
inline bool UsingCopy() { return stream.copy; }
void LibraryInStep();
// True when the environment asks for rand() itself (MORVAKINE_PLAIN_RAND
// set to anything but empty or 0).
bool PlainRandRequested();
// True when the environment asks for one thread (MORVAKINE_NO_THREADS set
// to anything but empty or 0).
bool DrawThreadsRefused();
// Threads for the draws from the next seeding on: 1 draws on the search's
// thread, 2 or more also make the draws ahead on one more thread.
void SetDrawThreads(int n);
int DrawThreads();
// Whether a second thread makes the draws now.
bool DrawsMadeAhead();
// Ends the second thread, if any; the stream goes on from where it stands.
void StopDrawsAhead();

}  // namespace random_draws
