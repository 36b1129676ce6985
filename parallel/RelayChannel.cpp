/*
 * Frames messages on a stream socket: SendMessage writes the kind, the length and the payload with
 * WriteAll, and ReadMessage takes them back in the same order with ReadAll, both looping because
 * one call may move fewer bytes than asked.
 */
#include "parallel/RelayChannel.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace relay_channel {

bool WriteAll(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    const ssize_t k = send(fd, p, n, MSG_NOSIGNAL);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    p += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

bool ReadAll(int fd, void* data, size_t n) {
  char* p = static_cast<char*>(data);
  while (n > 0) {
    const ssize_t k = read(fd, p, n);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return false;
    p += k;
    n -= static_cast<size_t>(k);
  }
  return true;
}

bool SendMessage(int fd, char kind, const std::string& payload) {
  const uint64_t length = payload.size();
  return WriteAll(fd, &kind, 1) && WriteAll(fd, &length, sizeof length) &&
         WriteAll(fd, payload.data(), payload.size());
}

bool ReadMessage(int fd, char& kind, std::string& payload, size_t most_bytes) {
  uint64_t length = 0;
  if (!ReadAll(fd, &kind, 1) || !ReadAll(fd, &length, sizeof length)) return false;
  // Checked before the buffer is sized, so a broken length cannot cause a huge allocation; the
  // payload stays unread, so the stream is out of step after this.
  if (length > most_bytes) return false;
  payload.assign(static_cast<size_t>(length), '\0');
  return length == 0 || ReadAll(fd, &payload[0], payload.size());
}

}  // namespace relay_channel
