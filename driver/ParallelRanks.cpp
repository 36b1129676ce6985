#include "driver/ParallelRanks.h"

#include <climits>
#include <iostream>
#include <list>
#include <vector>

#ifdef MORVAKINE_MPI
#include <mpi.h>
#endif

namespace parallel {

namespace {

// What the ranks other than 0 print goes nowhere.
class Discard : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

int rank = 0;
int size = 1;

#ifdef MORVAKINE_MPI
const int kOutcomeTag = 1;
bool started = false;
Discard discard;
std::streambuf* saved_out = nullptr;
// Sends under way and their bytes, kept until they are complete.
std::list<std::string> pending_bytes;
std::vector<MPI_Request> pending;
#endif

}  // namespace

#ifdef MORVAKINE_MPI

MpiScope::MpiScope(int* argc, char*** argv) {
  if (MPI_Init(argc, argv) != MPI_SUCCESS) return;
  started = true;
  // A failed exchange is reported to the caller (a lost rank) rather than
  // ending the job.
  MPI_Comm_set_errhandler(MPI_COMM_WORLD, MPI_ERRORS_RETURN);
  MPI_Comm_rank(MPI_COMM_WORLD, &rank);
  MPI_Comm_size(MPI_COMM_WORLD, &size);
  if (rank != 0) saved_out = std::cout.rdbuf(&discard);
}

MpiScope::~MpiScope() {
  if (!started) return;
  FinishSends();
  std::cout << std::flush;
  if (saved_out != nullptr) std::cout.rdbuf(saved_out);
  MPI_Finalize();
}

unsigned int ShareSeed(unsigned int seed) {
  if (size > 1) MPI_Bcast(&seed, 1, MPI_UNSIGNED, 0, MPI_COMM_WORLD);
  return seed;
}

void SendToRoot(std::string bytes) {
  if (bytes.size() > static_cast<size_t>(INT_MAX)) bytes.clear();
  pending_bytes.push_back(std::move(bytes));
  const std::string& kept = pending_bytes.back();
  MPI_Request request;
  if (MPI_Isend(kept.data(), static_cast<int>(kept.size()), MPI_BYTE, 0, kOutcomeTag,
                MPI_COMM_WORLD, &request) == MPI_SUCCESS) {
    pending.push_back(request);
  }
}

void FinishSends() {
  if (!pending.empty()) MPI_Waitall(static_cast<int>(pending.size()), pending.data(),
                                    MPI_STATUSES_IGNORE);
  pending.clear();
  pending_bytes.clear();
}

bool ReceiveFrom(int from, std::string& bytes) {
  MPI_Status status;
  if (MPI_Probe(from, kOutcomeTag, MPI_COMM_WORLD, &status) != MPI_SUCCESS) return false;
  int count = 0;
  if (MPI_Get_count(&status, MPI_BYTE, &count) != MPI_SUCCESS || count < 0) return false;
  bytes.assign(static_cast<size_t>(count), '\0');
  return MPI_Recv(&bytes[0], count, MPI_BYTE, from, kOutcomeTag, MPI_COMM_WORLD,
                  MPI_STATUS_IGNORE) == MPI_SUCCESS;
}

#else

MpiScope::MpiScope(int*, char***) {}
MpiScope::~MpiScope() = default;
unsigned int ShareSeed(unsigned int seed) { return seed; }
void SendToRoot(std::string) {}
void FinishSends() {}
bool ReceiveFrom(int, std::string&) { return false; }

#endif

int Rank() { return rank; }
int Size() { return size; }

}  // namespace parallel
