/*
 * Listens on a loopback port and serves each connection on a thread of its own: read one request,
 * record it, ask the script for a reply, send it, close. One mutex guards the script and the
 * records; the switches for stalls and pace are atomics that the serving threads poll. Waits for
 * input are cut into short polls, so that the loops around them can look at those switches and at
 * the stop token.
 */
#include "tests/support/scripted_server.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

namespace testing_support {
namespace {

constexpr std::string_view kEndOfHead = "\r\n\r\n";

bool ReadableSoon(int socket) {
  constexpr int kMilliseconds = 5;
  pollfd watched{socket, POLLIN};
  return poll(&watched, 1, kMilliseconds) > 0;
}

/// Returns false once the peer has gone.
bool ReceiveSome(int connection, std::string& bytes, std::size_t most = 64 * 1024) {
  // Nothing to read yet also counts as true, so callers loop and can check their own conditions in
  // between.
  if (!ReadableSoon(connection)) return true;
  char buffer[64 * 1024];
  const auto count = recv(connection, buffer, std::min(sizeof buffer, most), 0);
  if (count > 0) bytes.append(buffer, count);
  return count > 0;
}

/// False once the peer has gone.
bool Send(int connection, std::string_view bytes) {
  while (!bytes.empty()) {
    // May take only part of the bytes, hence the loop. Without MSG_NOSIGNAL a client that hung up
    // would end the test process with SIGPIPE.
    const auto count = send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (count < 0) return false;
    bytes.remove_prefix(count);
  }
  return true;
}

}  // namespace

/// What isn't HTTP, such as a TLS greeting, is taken as a head as soon as it arrives.
RawRequest ScriptedServer::Receive(int connection) const {
  RawRequest request;
  auto& head = request.head;
  // HTTP methods start with a capital letter, a TLS greeting with byte 0x16. The mask keeps bytes
  // above 127 from reaching isupper as negative numbers.
  const auto is_foreign = [&] { return !head.empty() && !std::isupper(head[0] & 0xFF); };
  while (head.find(kEndOfHead) == head.npos) {
    if (is_foreign() || !ReceiveSome(connection, head)) return request;
  }
  const auto body_start = head.find(kEndOfHead) + kEndOfHead.size();
  // The read that completes the head may already have brought part of the body.
  request.body = head.substr(body_start);
  head.resize(body_start);
  const auto length = std::stoull(request.Header("Content-Length").value_or("0"));
  constexpr auto kTick = std::chrono::milliseconds(100);
  constexpr std::size_t kTicksPerSecond = 10;
  while (request.body.size() < length) {
    if (request.body.size() >= held_after_ && !resumed_) {
      std::this_thread::sleep_for(kTick);
      continue;
    }
    const std::size_t pace = pace_;
    // The smaller of two allowances. A pace of 50000 gives 5000 bytes for each tick of 100 ms, and
    // a pace below 10 still gives 1. With a hold after 1000 bytes and 400 read, at most 600 more
    // are taken.
    const std::size_t most =
        std::min(pace == 0 ? SIZE_MAX : std::max<std::size_t>(pace / kTicksPerSecond, 1),
                 resumed_ ? SIZE_MAX : held_after_ - request.body.size());
    if (!ReceiveSome(connection, request.body, most)) break;
    if (pace != 0) std::this_thread::sleep_for(kTick);
  }
  return request;
}

std::optional<std::string> RawRequest::Header(std::string_view name) const {
  // The line break in front ties the name to the start of a line, so "X-Range:" isn't taken for
  // "Range:".
  const std::string label = "\r\n" + std::string(name) + ":";
  const auto found = head.find(label);
  if (found == head.npos) return std::nullopt;
  const auto start = head.find_first_not_of(' ', found + label.size());
  return head.substr(start, head.find("\r\n", start) - start);
}

std::optional<std::size_t> RawRequest::RangeStart() const {
  const std::optional<std::string> range = Header("Range");
  if (!range) return std::nullopt;
  // The number ends at the dash: "bytes=500-" gives 500.
  return std::stoul(range->substr(range->find('=') + 1));
}

RawReply RawReply::Status(int code, std::string_view body, std::string_view headers) {
  return {"HTTP/1.1 " + std::to_string(code) +
          " Scripted\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
          "\r\n" + std::string(headers) + "\r\n" + std::string(body)};
}

// Bound but not listening, the socket keeps the port reserved while connections to it are refused.
// Port 0 lets the kernel pick a free one, which getsockname reads back.
ClosedPort::ClosedPort() : socket_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  auto* const generic = reinterpret_cast<sockaddr*>(&address);
  socklen_t size = sizeof address;
  if (bind(socket_.number(), generic, size) || getsockname(socket_.number(), generic, &size)) {
    throw std::runtime_error("no loopback port");
  }
  host_ = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

ScriptedServer::ScriptedServer() {
  // The script must be in place before the thread starts, or an early connection would call an
  // empty function.
  Answer(RawReply::Status(404));
  if (listen(socket_.number(), SOMAXCONN)) throw std::runtime_error("can't listen");
  thread_ = std::jthread([this](const std::stop_token& stop) { Accept(stop); });
}

void ScriptedServer::Answer(std::vector<RawReply> replies) {
  AnswerWith([replies = std::move(replies), next = std::size_t{0}](const RawRequest&) mutable {
    // Two replies A and B are given as A, B, B and so on. The list must hold at least one.
    return replies[std::min(next++, replies.size() - 1)];
  });
}

void ScriptedServer::AnswerWith(Script script) {
  const std::scoped_lock lock(mutex_);
  script_ = std::move(script);
}

std::vector<RawRequest> ScriptedServer::requests() const {
  const std::scoped_lock lock(mutex_);
  return requests_;
}

void ScriptedServer::Accept(const std::stop_token& stop) {
  // Leaving Accept joins these, so the server's destructor waits for every connection to be
  // finished with.
  std::vector<std::jthread> threads;
  while (!stop.stop_requested()) {
    if (!ReadableSoon(socket_.number())) continue;
    platform::Descriptor accepted(accept4(socket_.number(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!accepted) continue;
    threads.emplace_back(
        [this, connection = std::move(accepted), stop] { Serve(connection.number(), stop); });
  }
}

void ScriptedServer::Serve(int connection, const std::stop_token& stop) {
  // Wakes a send that blocks because the client has stopped reading, so that the thread can end.
  const std::stop_callback hang_up(stop, [=] { shutdown(connection, SHUT_RDWR); });
  const RawRequest request = Receive(connection);
  if (request.head.empty()) return;

  // Held while the script runs, which makes its calls take turns; a script must not call
  // requests() or AnswerWith() on its own server, as that would deadlock. It is released before
  // sending, so a stalled reply doesn't hold up other connections.
  std::unique_lock lock(mutex_);
  requests_.push_back(request);
  const RawReply reply = script_(request);
  lock.unlock();

  if (!Send(connection, reply.bytes)) return;
  if (reply.endless) {
    const std::string filler(64 * 1024, 'z');
    while (!stop.stop_requested() && Send(connection, filler)) continue;
    return;
  }
  // From here on the reply has a held-back tail, which goes out after Resume. For Silence it is
  // empty, so the connection just closes.
  if (!reply.after_stall) return;
  std::string ignored;
  while (!resumed_ && ReceiveSome(connection, ignored)) continue;
  Send(connection, *reply.after_stall);
}

ScriptedServer::Script RangedFile(std::string body) {
  return [body = std::move(body)](const RawRequest& request) {
    const std::optional<size_t> range = request.RangeStart();
    if (!range) return RawReply::Ok(body, "Accept-Ranges: bytes\r\n");
    const size_t start = *range;
    // For a body of 10 bytes and a start of 4, this sends the last 6 with "bytes 4-9/10".
    return RawReply::Status(206, std::string_view(body).substr(start),
                            "Content-Range: bytes " + std::to_string(start) + "-" +
                                std::to_string(body.size() - 1) + "/" +
                                std::to_string(body.size()) + "\r\n");
  };
}

}  // namespace testing_support
