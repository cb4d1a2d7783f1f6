// The proxies that the device's configuration declares, as rows of the registry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr std::u16string_view kProxyProvidersKey =
    u"COMM\\ConnMgr\\Providers\\{EF097F4C-DC4B-4c98-8FF6-AEF805DC0E8E}";

enum class ProxyType : std::int16_t { Unknown = -1, Direct = 0, Http = 1, Wap = 2 };

/// Says through which proxy one network reaches another. What a row doesn't tell is empty.
struct ProxyProvider {
  bool carries_http() const { return type == ProxyType::Http || type == ProxyType::Wap; }

  std::u16string name;
  std::u16string source_guid;
  std::u16string destination_guid;
  std::u16string proxy;  ///< host:port; read only where the provider carries HTTP.
  bool enabled = false;
  ProxyType type = ProxyType::Unknown;
};

/// In the registry's order.
std::vector<ProxyProvider> ReadProxyProviders();

}  // namespace platform
