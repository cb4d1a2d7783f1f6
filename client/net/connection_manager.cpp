/*
 * Brings up a data connection and settles the proxy that goes with it. Connect first looks for a
 * cradle or a LAN adapter, which need no proxy; otherwise it picks a destination from the held,
 * the connected or the configured network, asks the device for it, and on failure tries the
 * device's destinations in turn. ChooseProxy then derives the proxy from what was found. Connect
 * holds mutex_ throughout, and the private methods rely on that instead of locking themselves.
 */
#include "client/net/connection_manager.h"

#include <algorithm>
#include <array>

#include "platform/core/text.h"

namespace vemla {
namespace {

using platform::ConnectionStatus;
using platform::Device;

constexpr std::u16string_view kGatewayOf172 = u"10.0.0.172:80";
constexpr std::u16string_view kGatewayOf200 = u"10.0.0.200:80";

struct AccessPointProxy {
  std::u16string_view access_point;
  std::u16string_view proxy;
};

// The names are in upper case because the lookup is exact and ReadAccessPointName gives upper
// case. An empty proxy is an answer too: it means a direct connection, even when the configuration
// names a proxy.
constexpr AccessPointProxy kAccessPointProxies[] = {
    {u"UNINET", u""},           {u"CMNET", u""},           {u"CTNET", u""},
    {u"UNIWAP", kGatewayOf172}, {u"CMWAP", kGatewayOf172}, {u"CTWAP", kGatewayOf200},
};

/// Serial, infrared, tunnel, USB-function and cellular adapters carry no LAN.
constexpr std::array<std::u16string_view, 7> kNonLanAdapters = {
    u"ASYNCMAC1", u"IRSIR1", u"L2TP1", u"PPTP1", u"RNDISFN1", u"WWAN1", u"XSC1_IRDA1"};

bool IsNumericHost(std::u16string_view proxy) {
  const auto colon = proxy.find(u':');
  if (colon == 0 || colon == proxy.npos) return false;
  return std::ranges::all_of(proxy.substr(0, colon),
                             [](char16_t unit) { return platform::IsDigit(unit) || unit == u'.'; });
}

bool IsGuidText(std::u16string_view text) {
  constexpr std::u16string_view kShape = u"{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
  if (text.size() != kShape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    const bool hex =
        platform::IsDigit(unit) || (unit >= u'a' && unit <= u'f') || (unit >= u'A' && unit <= u'F');
    // At an x of the shape a hex digit of either case is needed, elsewhere the shape's own brace
    // or hyphen.
    if (kShape[i] == u'x' ? !hex : unit != kShape[i]) return false;
  }
  return true;
}

std::unique_ptr<CConnectionManager>& Instance() {
  static std::unique_ptr<CConnectionManager> instance;
  return instance;
}

// Guards the making and destroying of the instance only; its state has a mutex of its own.
// Instance() must be called with this one held.
std::mutex instance_mutex;

}  // namespace

// The reference outlives the lock, so DestroyInstance may run only after the last user is done
// with it.
CConnectionManager& CConnectionManager::GetInstance() {
  const std::scoped_lock lock(instance_mutex);
  auto& instance = Instance();
  if (!instance) instance.reset(new CConnectionManager);
  return *instance;
}

void CConnectionManager::DestroyInstance() {
  const std::scoped_lock lock(instance_mutex);
  Instance().reset();
}

void CConnectionManager::Init() {
  const std::scoped_lock lock(mutex_);
  held_.reset();
}

std::u16string CConnectionManager::GetProxy() const {
  const std::scoped_lock lock(mutex_);
  // Returned as a copy, since another thread's Connect may change the text once the lock is
  // released.
  return proxy_;
}

void CConnectionManager::GoDirect() {
  held_.reset();
  current_ = {};
  proxy_.clear();
}

bool CConnectionManager::Connect() {
  const std::scoped_lock lock(mutex_);
  if (CConnMgrConfig::IsCradled() || IsAdapterUsable()) {
    GoDirect();
    return true;
  }
  proxy_.clear();
  if (!CheckHeldConnection() && !config_.FindConfigured(current_)) return false;
  // Destroyed before the new attempt; the assignment in Establish would let it go only after that
  // attempt has ended.
  held_.reset();
  // A copy, because the lookups below overwrite current_ while they still compare with this key.
  const auto guid = current_.destination.guid;
  if (!IsGuidText(guid)) return false;

  auto status = ConnectionStatus::Unknown;
  if (Establish(guid, status)) {
    config_.UpdateFromDestination(current_, guid);
    ChooseProxy();
    return true;
  }
  // Cleared so that nothing of the failed destination is left where a later lookup finds no match.
  current_ = {};
  std::u16string description;
  if (SearchDestinations(description, status)) {
    current_.destination.description = description;
    config_.UpdateFromDestination(current_, description);
    ChooseProxy();
    return true;
  }
  // The status is that of the last attempt, so after a search it belongs to the last destination
  // tried.
  Device::Current()->ReportConnectionError(status);
  return false;
}

bool CConnectionManager::IsAdapterUsable() {
  const auto adapters = Device::Current()->Adapters();
  // The name is looked for until one is found and then kept; later calls ask only whether that
  // adapter is present and connected.
  if (adapter_name_.empty()) {
    const auto lan = std::ranges::find_if(adapters, [](const platform::NetworkAdapter& adapter) {
      return std::ranges::none_of(kNonLanAdapters, [&](std::u16string_view excluded) {
        // Matched anywhere in the name, so a longer name that contains WWAN1 is left out too.
        return adapter.name.find(excluded) != adapter.name.npos;
      });
    });
    if (lan == adapters.end()) return false;
    adapter_name_ = lan->name;
  }
  const auto cached = std::ranges::find(adapters, adapter_name_, &platform::NetworkAdapter::name);
  return cached != adapters.end() && cached->connected;
}

bool CConnectionManager::CheckHeldConnection() {
  if (!held_) return config_.FindConnectedCellular(current_);
  if (held_->Status() == ConnectionStatus::Connected) return true;
  // A lost connection is dropped, and the false sends Connect on to the configured route.
  held_.reset();
  return false;
}

bool CConnectionManager::Establish(std::u16string_view guid, ConnectionStatus& status) {
  auto attempt = Device::Current()->Connect(guid, platform::ConnectionPriority::Interactive,
                                            kEstablishTimeout);
  status = attempt.status;
  // Replaced on failure as well, so held_ is null after an attempt that brought no connection.
  held_ = std::move(attempt.connection);
  return held_ != nullptr;
}

// Tries destinations in the device's order and stops at the first that connects. With 20 tries of
// 15 seconds the waits may add up to 300 seconds, during which GetProxy waits for the mutex too.
bool CConnectionManager::SearchDestinations(std::u16string& description, ConnectionStatus& status) {
  const auto destinations = Device::Current()->Destinations();
  const auto tried = std::min<std::size_t>(destinations.size(), kMaxDestinationsTried);
  for (std::size_t i = 0; i < tried; ++i) {
    if (Establish(destinations[i].guid, status)) {
      description = destinations[i].description;
      return true;
    }
  }
  return false;
}

void CConnectionManager::ChooseProxy() {
  const auto& access_point = current_.cellular.access_point;
  const auto known =
      std::ranges::find(kAccessPointProxies, access_point, &AccessPointProxy::access_point);
  if (known != std::end(kAccessPointProxies)) {
    proxy_ = known->proxy;
  } else if (const auto& entry = current_.proxy; entry.enabled && IsNumericHost(entry.proxy)) {
    proxy_ = entry.proxy;
  } else {
    proxy_.clear();
  }
  // Asked again, since the device may have been put in its cradle while Connect waited for a
  // network.
  if (CConnMgrConfig::IsCradled()) proxy_.clear();
}

}  // namespace vemla
