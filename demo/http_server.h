// The demo service's door to the network: one exchange a connection, with byte ranges, and with
// the faults that concern the wire.
#pragma once

#include <functional>
#include <memory>

#include "demo/fault.h"
#include "demo/reply.h"
#include "demo/request.h"

namespace demo {

inline constexpr char kLoopback[] = "127.0.0.1";

class HttpServer {
 public:
  /// Called in this order, on the connection's thread.
  struct Handlers {
    std::function<Fault(const Request&)> choose_fault;  ///< Before the body has been read.
    std::function<void(const Request&)> record;
    std::function<Reply(const Request&)> answer;  ///< Unless the fault answers instead.
  };

  /// Takes the port (0 for a free one) or throws std::runtime_error.
  explicit HttpServer(int port);
  /// Hangs up on every open connection.
  ~HttpServer();

  int Port() const;
  void Start(Handlers handlers);
  void ReleaseStalls();

 private:
  class Listener;
  std::unique_ptr<Listener> listener_;
};

}  // namespace demo
