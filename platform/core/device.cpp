#include "platform/core/device.h"

#include <mutex>

#include "platform/core/format.h"
#include "platform/core/paths.h"
#include "platform/core/process.h"
#include "platform/core/settings.h"

namespace platform {
namespace {

constexpr const char16_t* kLanAdapter = u"LAN1";

class LanConnection : public Connection {
  ConnectionStatus Status() const override { return ConnectionStatus::Connected; }
};

std::mutex installed_mutex;
std::shared_ptr<Device> installed;

}  // namespace

std::shared_ptr<Device> Device::Current() {
  const std::scoped_lock lock(installed_mutex);
  if (!installed) installed = std::make_shared<Device>();
  return installed;
}

void Device::Install(std::shared_ptr<Device> device) {
  const std::scoped_lock lock(installed_mutex);
  installed = std::move(device);
}

std::vector<NetworkAdapter> Device::Adapters() { return {{kLanAdapter, true}}; }

std::vector<ConnectionInfo> Device::Connections() {
  return {{ConnectionType::Adapter, ConnectionStatus::Connected, {}, kLanAdapter}};
}

ConnectionAttempt Device::Connect(std::u16string_view, ConnectionPriority,
                                  std::chrono::milliseconds) {
  return {std::make_unique<LanConnection>(), ConnectionStatus::Connected};
}

void Device::ReportConnectionError(ConnectionStatus status) {
  Process::Start(ReadSettings().connection_report,
                 {u"-CMERROR", Format(u"0x%x", static_cast<std::uint32_t>(status)), u"-report"});
}

std::optional<std::uint64_t> Device::FreeSpace(std::u16string_view folder) {
  for (auto path = HostPath(folder); path && path->has_relative_path();
       path = path->parent_path()) {
    std::error_code error;
    const auto space = std::filesystem::space(*path, error);
    if (!error) return space.available;
  }
  return std::nullopt;
}

}  // namespace platform
