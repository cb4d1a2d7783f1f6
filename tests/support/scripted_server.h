// A loopback server that knows next to nothing of HTTP: it records the bytes of each request and
// answers with the bytes that the test gives it, one request to a connection.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/core/file.h"

namespace testing_support {

struct RawRequest {
  /// "GET /path HTTP/1.1"
  std::string Line() const { return head.substr(0, head.find("\r\n")); }
  /// The name must match in case.
  std::optional<std::string> Header(std::string_view name) const;
  /// The first byte that a "Range: bytes=N-..." header asks for; none without the header.
  std::optional<std::size_t> RangeStart() const;

  std::string head;  ///< With its blank line.
  std::string body;
};

struct RawReply {
  /// A whole response. Each of the extra headers ends with "\r\n".
  static RawReply Status(int code, std::string_view body = "", std::string_view headers = "");
  static RawReply Ok(std::string_view body, std::string_view headers = "") {
    return Status(200, body, headers);
  }
  /// Not a byte, for as long as the client waits.
  static RawReply Silence() { return {.after_stall = ""}; }
  /// 200 with no length, and bytes for as long as the client takes them.
  static RawReply Endless() {
    return {.bytes = "HTTP/1.1 200 Endless\r\nConnection: close\r\n\r\n", .endless = true};
  }

  /// The same reply, but the connection closes before its last bytes.
  RawReply CutBy(std::size_t count) const { return {bytes.substr(0, bytes.size() - count)}; }
  /// The same reply, but its last bytes wait for ScriptedServer::Resume.
  RawReply StalledBy(std::size_t count) const {
    return {CutBy(count).bytes, bytes.substr(bytes.size() - count)};
  }

  std::string bytes;
  std::optional<std::string> after_stall;
  bool endless = false;
};

/// A port of the loopback address that refuses connections for as long as this lives.
class ClosedPort {
 public:
  ClosedPort();

  /// "127.0.0.1:port"
  const std::string& host() const { return host_; }
  std::string Url(std::string_view path = "/") const {
    return "http://" + host_ + std::string(path);
  }

 protected:
  platform::Descriptor socket_;

 private:
  std::string host_;
};

class ScriptedServer : public ClosedPort {
 public:
  /// Runs on the server's threads, one call at a time.
  using Script = std::function<RawReply(const RawRequest&)>;

  ScriptedServer();

  /// Replaces the script: these replies in turn, and the last one ever after.
  void Answer(std::vector<RawReply> replies);
  void Answer(RawReply reply) { Answer(std::vector{std::move(reply)}); }
  void AnswerWith(Script script);
  /// Ends all stalls, also those to come.
  void Resume() { resumed_ = true; }
  /// Bodies of requests are read at this pace, as over a slow link; 0 reads them as they come.
  void ReadBodiesAt(std::size_t bytes_per_second) { pace_ = bytes_per_second; }
  /// Reads no more than so many bytes of each body until the next Resume.
  void HoldBodiesAfter(std::size_t bytes) {
    resumed_ = false;
    held_after_ = bytes;
  }

  /// A request is recorded before it is answered.
  std::vector<RawRequest> requests() const;

 private:
  void Accept(const std::stop_token& stop);
  void Serve(int connection, const std::stop_token& stop);
  RawRequest Receive(int connection) const;

  mutable std::mutex mutex_;
  Script script_;
  std::vector<RawRequest> requests_;
  std::atomic<bool> resumed_ = false;
  std::atomic<std::size_t> pace_ = 0;
  std::atomic<std::size_t> held_after_ = SIZE_MAX;
  std::jthread thread_;
};

/// Answers byte ranges of `body` as a server of static files does.
ScriptedServer::Script RangedFile(std::string body);

}  // namespace testing_support
