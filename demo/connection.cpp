#include "demo/connection.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace demo {
namespace {

int PeerPortOf(int socket) {
  sockaddr_in peer{};
  socklen_t size = sizeof peer;
  getpeername(socket, reinterpret_cast<sockaddr*>(&peer), &size);
  return ntohs(peer.sin_port);
}

}  // namespace

Connection::Connection(int socket) : socket_(socket), peer_port_(PeerPortOf(socket)) {}

Connection::~Connection() {
  HangUp();  // A child of this process may have inherited the socket.
  close(socket_);
}

std::string Connection::Receive(uint64_t count) {
  std::string received;
  std::array<char, 64 * 1024> piece;
  while (received.size() < count) {
    const ssize_t got = read(piece.data(), std::min(piece.size(), count - received.size()));
    if (got <= 0) break;
    received.append(piece.data(), got);
  }
  return received;
}

void Connection::Stall() const {
  constexpr int kPollMs = 10;
  pollfd hang_up{.fd = socket_, .events = POLLRDHUP};
  while (!released_ && poll(&hang_up, 1, kPollMs) <= 0) continue;
}

void Connection::HangUp() const { shutdown(socket_, SHUT_RDWR); }

ssize_t Connection::read(char* bytes, size_t size) {
  return TEMP_FAILURE_RETRY(recv(socket_, bytes, size, 0));
}

ssize_t Connection::write(const char* bytes, size_t size) {
  return TEMP_FAILURE_RETRY(send(socket_, bytes, size, MSG_NOSIGNAL));
}

}  // namespace demo
