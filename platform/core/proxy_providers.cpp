#include "platform/core/proxy_providers.h"

#include "platform/core/registry.h"

namespace platform {

std::vector<ProxyProvider> ReadProxyProviders() {
  const Registry table(kProxyProvidersKey);
  std::vector<ProxyProvider> providers;
  for (const auto& name : table.SubKeyNames()) {
    const Registry row = table.SubKey(name);
    ProxyProvider provider{.name = name,
                           .source_guid = row.ReadText(u"SrcId").value_or(u""),
                           .destination_guid = row.ReadText(u"DestId").value_or(u""),
                           .enabled = row.ReadNumber(u"Enable").value_or(0) != 0};
    if (const auto type = row.ReadNumber(u"Type")) provider.type = static_cast<ProxyType>(*type);
    if (provider.carries_http()) provider.proxy = row.ReadText(u"Proxy").value_or(u"");
    providers.push_back(std::move(provider));
  }
  return providers;
}

}  // namespace platform
