/*
 * Keeps one data connection for the whole process, with the provider table and the proxy text that
 * go with it, all under one mutex. NetInit loads the table and must run before NetConnect can find
 * a carrier's proxy. NetConnect reuses a live connection or makes a new one, then lets ChooseProxy
 * settle the proxy from the networks now connected. NetCurrentProxy and NetConnectionLost only
 * read what is held.
 */
#include "plugins/network/connection.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>

#include "platform/core/text.h"

namespace plugins::network {
namespace {

using platform::ConnectionStatus;
using platform::ConnectionType;

constexpr std::chrono::milliseconds kConnectTimeout{25000};

/// One for the whole plug-in, as the device has one data connection. Streams of several media may
/// open at once, so it is guarded.
struct NetState {
  std::mutex mutex;
  std::vector<platform::ProxyProvider> providers;  ///< Newest first.
  std::unique_ptr<platform::Connection> connection;
  std::u16string proxy;
};

NetState& State() {
  static NetState state;
  return state;
}

bool Connected(const platform::ConnectionInfo& info) {
  return info.status == ConnectionStatus::Connected;
}

/// A WAP gateway takes HTTP on port 80, whatever port its row names.
std::u16string AtPort80(std::u16string_view proxy) {
  // Without a colon, find gives npos and the whole text is kept, so both "gate" and "gate:9201"
  // become "gate:80".
  return std::u16string(proxy.substr(0, proxy.find(u':'))) + u":80";
}

}  // namespace

std::u16string ChooseProxy(std::u16string current,
                           const std::vector<platform::ConnectionInfo>& connections,
                           const std::vector<platform::ProxyProvider>& providers) {
  bool found = false;
  for (const auto& info : connections) {
    if (found) break;
    if (info.type != ConnectionType::Cellular || !Connected(info)) continue;
    current.clear();
    for (const auto& provider : providers) {
      // The first row that matches the network and carries HTTP decides; older rows for it are not
      // looked at. If its proxy is empty, `found` stays false and a later connected cellular
      // network may still supply one.
      if (provider.source_guid != info.destination_guid || !provider.carries_http()) continue;
      if (!provider.proxy.empty()) {
        current =
            provider.type == platform::ProxyType::Wap ? AtPort80(provider.proxy) : provider.proxy;
        found = true;
      }
      break;
    }
  }
  // Wi-Fi, a desktop's pass-through and the like reach the Internet directly.
  for (const auto& info : connections) {
    if (info.type != ConnectionType::Cellular && info.type != ConnectionType::Proxy &&
        Connected(info)) {
      current.clear();
    }
  }
  return current;
}

void NetInit() {
  auto providers = platform::ReadProxyProviders();
  std::ranges::reverse(providers);
  NetState& state = State();
  const std::scoped_lock lock(state.mutex);
  state.providers = std::move(providers);
  state.connection.reset();
  state.proxy.clear();
}

void NetShutdown() {
  NetState& state = State();
  const std::scoped_lock lock(state.mutex);
  state.providers.clear();
  state.connection.reset();
  state.proxy.clear();
}

engine::Result NetConnect(std::u16string_view url) {
  NetState& state = State();
  // Held through the connection attempt too, so a stream that opens meanwhile waits and can then
  // use the connection made here.
  const std::scoped_lock lock(state.mutex);
  // A live connection is kept whatever `url` asks for, and the proxy chosen with it stays.
  if (state.connection && state.connection->Status() == ConnectionStatus::Connected) {
    return engine::Result::Ok;
  }
  // The old claim is given up before a new one is asked for; after a failure none is held, while
  // the proxy text keeps its last value.
  state.connection.reset();
  const auto device = platform::Device::Current();
  auto attempt = device->Connect(device->DestinationOf(url),
                                 platform::ConnectionPriority::Background, kConnectTimeout);
  if (!attempt.connection) {
    device->ReportConnectionError(attempt.status);
    return engine::Result::Failed;
  }
  state.connection = std::move(attempt.connection);
  state.proxy = ChooseProxy(std::move(state.proxy), device->Connections(), state.providers);
  return engine::Result::Ok;
}

std::string NetCurrentProxy() {
  NetState& state = State();
  const std::scoped_lock lock(state.mutex);
  return platform::ToUtf8(state.proxy);
}

bool NetConnectionLost() {
  NetState& state = State();
  const std::scoped_lock lock(state.mutex);
  return !state.connection || state.connection->Status() != ConnectionStatus::Connected;
}

}  // namespace plugins::network
