#include "demo/http_server.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <list>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "demo/connection.h"

namespace demo {
namespace {

using Kind = Fault::Kind;

constexpr size_t kConnectionsAtOnce = 16;
constexpr int kRangeNotSatisfiable = 416;

void ReadParams(const std::string& text, Request& request) {
  httplib::Params params;
  httplib::detail::parse_query_text(text, params);
  request.params.insert(params.begin(), params.end());
}

Request ReadHead(const httplib::Request& head) {
  constexpr std::string_view kScheme = "http://";
  Request request{.method = head.method, .target = head.target, .path = head.path};
  if (request.path.starts_with(kScheme)) {
    request.path.erase(0, request.path.find('/', kScheme.size()));
  }
  for (const auto& [name, value] : head.headers) {
    std::string lower = name;
    for (char& letter : lower) letter = std::tolower(static_cast<unsigned char>(letter));
    request.headers[lower] = value;
  }
  request.params.insert(head.params.begin(), head.params.end());
  return request;
}

bool BreaksRequest(const Fault& fault) {
  return fault.kind == Kind::CutRequest || fault.kind == Kind::StallRequest;
}

void ReadBody(Connection& connection, const Fault& fault, Request& request) {
  uint64_t length = std::strtoull(request.Header("content-length").c_str(), nullptr, 10);
  if (BreaksRequest(fault)) length = std::min(length, fault.bytes);
  request.body = connection.Receive(length);
  if (request.Header("content-type") == "application/x-www-form-urlencoded") {
    ReadParams(request.body, request);
  }
}

/// Narrows a successful reply to the bytes asked for. In a range, -1 stands for an open end. A
/// range that can't be read (its last byte before its first) is ignored, as a server of files does;
/// one that starts past the end can't be served.
void ApplyRange(httplib::Range range, const Fault& fault, Reply& reply) {
  if (reply.status != 200 || fault.kind == Kind::IgnoreRange) return;
  // Sizes may reach past what a signed number holds: all in unsigned arithmetic.
  const uint64_t size = reply.content.size;
  const auto [from, to] = range;
  uint64_t first = 0;
  uint64_t last = size == 0 ? 0 : size - 1;
  if (from < 0) {
    if (to <= 0) return;
    first = size - std::min<uint64_t>(size, static_cast<uint64_t>(to));
  } else {
    if (to >= 0 && to < from) return;
    first = static_cast<uint64_t>(from);
    if (to >= 0) last = std::min(last, static_cast<uint64_t>(to));
  }
  if (fault.kind == Kind::WrongRange) first /= 2;

  const std::string of_size = "/" + std::to_string(size);
  if (first >= size) {
    reply = {.status = kRangeNotSatisfiable, .headers = {{"Content-Range", "bytes *" + of_size}}};
    return;
  }
  reply.status = 206;
  reply.headers["Content-Range"] =
      "bytes " + std::to_string(first) + "-" + std::to_string(last) + of_size;
  reply.content = {last - first + 1, [read = reply.content.read, start = first](uint64_t offset) {
                     return read(start + offset);
                   }};
}

/// Ends when the client hangs up, or the service does.
void SendWithoutEnd(httplib::Response& response) {
  constexpr size_t kPiece = 64 * 1024;
  response.status = 200;
  response.set_chunked_content_provider("image/png", [](size_t, httplib::DataSink& sink) {
    static const std::string filler(kPiece, 'z');
    return sink.write(filler.data(), filler.size());
  });
}

void Send(const Reply& reply, const Fault& fault, Connection& connection,
          httplib::Response& response) {
  if (fault.kind == Kind::Endless) {
    SendWithoutEnd(response);
    return;
  }
  response.status = reply.status;
  response.headers.insert(reply.headers.begin(), reply.headers.end());
  if (reply.content.size == 0) return;

  const bool breaks = fault.kind == Kind::Cut || fault.kind == Kind::Stall;
  response.set_content_provider(
      reply.content.size, reply.type,
      [=, &connection](size_t offset, size_t left, httplib::DataSink& sink) {
        if (breaks && offset < fault.bytes) left = std::min(left, fault.bytes - offset);
        if (breaks && offset == fault.bytes) {
          if (fault.kind == Kind::Cut) return false;
          connection.Stall();
        }
        const std::string_view piece = reply.content.read(offset).substr(0, left);
        return sink.write(piece.data(), piece.size());
      });
}

}  // namespace

class HttpServer::Listener : public httplib::Server {
 public:
  explicit Listener(int wanted_port) {
    new_task_queue = [] { return new httplib::ThreadPool(kConnectionsAtOnce); };
    set_tcp_nodelay(true);
    // The default, SO_REUSEPORT, would let two services share a port and each get half the calls.
    set_socket_options([](socket_t socket) {
      const int yes = 1;
      setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    port = wanted_port == 0                       ? bind_to_any_port(kLoopback)
           : bind_to_port(kLoopback, wanted_port) ? wanted_port
                                                  : -1;
    if (port < 0) throw std::runtime_error("cannot listen on port " + std::to_string(wanted_port));
    ::listen(svr_sock_, SOMAXCONN);  // httplib's backlog of 5 drops bursts.
  }

  ~Listener() override {
    {
      const std::scoped_lock lock(mutex_);
      stopping_ = true;
      for (const Connection& connection : connections_) connection.HangUp();
    }
    stop();
    if (thread_.joinable()) thread_.join();
  }

  void Start(HttpServer::Handlers handlers) {
    handlers_ = std::move(handlers);
    set_pre_routing_handler([this](const httplib::Request& head, httplib::Response& response) {
      Exchange(ConnectionFrom(head.remote_port), head, response);
      return HandlerResponse::Handled;
    });
    // httplib refuses a range that it can't read before routing; a server of files ignores it.
    set_error_handler(
        HandlerWithResponse([this](const httplib::Request& head, httplib::Response& response) {
          if (response.status != kRangeNotSatisfiable || !head.ranges.empty()) {
            return HandlerResponse::Unhandled;
          }
          response = {};
          Exchange(ConnectionFrom(head.remote_port), head, response);
          return HandlerResponse::Handled;
        }));
    thread_ = std::thread([this] { listen_after_bind(); });
    while (!is_running()) std::this_thread::yield();  // Until then stop() would do nothing.
  }

  void ReleaseStalls() {
    const std::scoped_lock lock(mutex_);
    for (Connection& connection : connections_) connection.Release();
  }

  int port = 0;

 private:
  bool process_and_close_socket(socket_t socket) override {
    std::unique_lock lock(mutex_);
    const auto connection = connections_.emplace(connections_.begin(), socket);
    if (!stopping_) {
      lock.unlock();
      bool closed = false;
      // httplib would apply the ranges itself, and could neither refuse nor bungle them.
      process_request(*connection, true, closed, [](auto& head) { head.ranges.clear(); });
      lock.lock();
    }
    connections_.erase(connection);
    return true;
  }

  Connection& ConnectionFrom(int peer_port) {
    const std::scoped_lock lock(mutex_);
    return *std::ranges::find(connections_, peer_port, &Connection::PeerPort);
  }

  void Exchange(Connection& connection, const httplib::Request& head, httplib::Response& response) {
    Request request = ReadHead(head);
    const Fault fault = handlers_.choose_fault(request);
    ReadBody(connection, fault, request);
    handlers_.record(request);

    if (fault.kind == Kind::Silence) connection.Stall();
    Reply reply = Answer(request, fault);
    if (fault.kind == Kind::StallRequest) connection.Stall();
    if (BreaksRequest(fault)) connection.HangUp();
    Send(reply, fault, connection, response);
  }

  Reply Answer(const Request& request, const Fault& fault) const {
    if (fault.kind == Kind::Canned) return Reply::Text(fault.text, fault.status);
    Reply reply = handlers_.answer(request);
    httplib::Ranges ranges;
    if (httplib::detail::parse_range_header(request.Header("range"), ranges) && !ranges.empty()) {
      ApplyRange(ranges.front(), fault, reply);
    }
    return reply;
  }

  HttpServer::Handlers handlers_;
  std::thread thread_;
  std::mutex mutex_;
  std::list<Connection> connections_;
  bool stopping_ = false;
};

HttpServer::HttpServer(int port) : listener_(std::make_unique<Listener>(port)) {}

HttpServer::~HttpServer() = default;

int HttpServer::Port() const { return listener_->port; }

void HttpServer::Start(Handlers handlers) { listener_->Start(std::move(handlers)); }

void HttpServer::ReleaseStalls() { listener_->ReleaseStalls(); }

}  // namespace demo
