// The plug-in's data connection: one claim on the device's connection for all streams, and the
// proxy that carrier gateways require, chosen from the device's proxy table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/result.h"
#include "platform/core/device.h"
#include "platform/core/proxy_providers.h"

namespace plugins::network {

/// Loads the proxy table afresh and gives up any connection.
void NetInit();
void NetShutdown();

/// Makes sure that a connection is up, through the network by which `url` is reached. Ok, or Failed
/// after the user has been shown why; the stream then tries to go directly.
engine::Result NetConnect(std::u16string_view url);
/// host:port as UTF-8; empty to go directly.
std::string NetCurrentProxy();
/// Whether the connection held is no longer up, or none is held.
bool NetConnectionLost();

/// The proxy after a connection has come up. A connected cellular network takes the proxy that
/// its provider row names (a WAP gateway's at port 80); a connected adapter goes directly. Nothing
/// connected leaves `current` as it was. `providers` is newest first.
std::u16string ChooseProxy(std::u16string current,
                           const std::vector<platform::ConnectionInfo>& connections,
                           const std::vector<platform::ProxyProvider>& providers);

}  // namespace plugins::network
