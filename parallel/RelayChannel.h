#pragma once

#include <string>

// The messages between a process that searches and the process it works
// for (a rank's relay and its worker, a run and its local workers), over a
// stream socket: a kind letter, a length of 8 bytes and that many bytes.
// The calls retry after a signal and fail only when the other side has
// gone or the stream is broken (a write to a side that has gone fails
// rather than raising SIGPIPE).
namespace relay_channel {

// Far above any message the processes exchange (a replicate's outcome:
// the trees of MAXTREES slots and the printed lines).
const size_t kMostMessageBytes = size_t{1} << 34;

bool WriteAll(int fd, const void* data, size_t n);
// False at the end of the stream (or on an error) before n bytes came.
bool ReadAll(int fd, void* data, size_t n);
bool SendMessage(int fd, char kind, const std::string& payload);
// False at the end of the stream before a whole message (a message longer
// than most_bytes counts as a broken stream).
bool ReadMessage(int fd, char& kind, std::string& payload, size_t most_bytes);

}  // namespace relay_channel
