// Makes sure, before an exchange, that a data connection is up, and chooses the proxy that every
// exchange then uses: a carrier's WAP gateway where the access point needs one, else none.
#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "client/net/connection_config.h"
#include "platform/core/device.h"

namespace vemla {

/// Any thread may use it; a second caller waits until the first has made its decision.
class CConnectionManager {
 public:
  static constexpr auto kEstablishTimeout = std::chrono::milliseconds(15000);
  static constexpr int kMaxDestinationsTried = 20;

  static CConnectionManager& GetInstance();
  static void DestroyInstance();

  /// Forgets the held connection without giving it up.
  void Init();
  /// True when a connection is usable; updates the proxy.
  bool Connect();
  /// host:port, or empty for a direct connection.
  std::u16string GetProxy() const;

 private:
  CConnectionManager() = default;

  bool IsAdapterUsable();
  bool CheckHeldConnection();
  bool Establish(std::u16string_view guid, platform::ConnectionStatus& status);
  bool SearchDestinations(std::u16string& description, platform::ConnectionStatus& status);
  void ChooseProxy();
  void GoDirect();

  mutable std::mutex mutex_;
  std::unique_ptr<platform::Connection> held_;
  CConnMgrConfig config_;
  std::u16string adapter_name_;
  CCurrentConnection current_;
  std::u16string proxy_;
};

}  // namespace vemla
