// An accepted socket as httplib's stream. Unlike httplib's own it never times out (a paused player
// reads nothing for minutes), and another thread can end it at once.
#pragma once

#include <httplib.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace demo {

class Connection : public httplib::Stream {
 public:
  explicit Connection(int socket);
  ~Connection() override;

  int PeerPort() const { return peer_port_; }
  /// Fewer bytes when the peer hangs up first.
  std::string Receive(uint64_t count);
  /// Waits for Release, or for either side to hang up.
  void Stall() const;
  void Release() { released_ = true; }
  void HangUp() const;

  bool is_readable() const override { return true; }
  bool is_writable() const override { return true; }
  ssize_t read(char* bytes, size_t size) override;
  ssize_t write(const char* bytes, size_t size) override;
  void get_remote_ip_and_port(std::string&, int& port) const override { port = peer_port_; }
  void get_local_ip_and_port(std::string&, int&) const override {}
  socket_t socket() const override { return socket_; }

 private:
  const int socket_;
  const int peer_port_;
  std::atomic<bool> released_ = false;
};

}  // namespace demo
