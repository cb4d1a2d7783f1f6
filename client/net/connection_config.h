// The device's own connection configuration, read once: which source network reaches which
// destination through which proxy, the cellular connections and the networks they serve, the
// destination networks, and whether the device sits in its cradle.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/proxy_providers.h"

namespace vemla {

using CProxyEntry = platform::ProxyProvider;

enum class CellularEntryType : std::int16_t { Unknown = -1, Preferred = 2 };

struct CCellularEntry {
  std::u16string name;  ///< Also the name of its dial-up entry.
  std::u16string destination_guid;
  std::u16string access_point;  ///< Upper case.
  bool enabled = false;
  CellularEntryType type = CellularEntryType::Unknown;
};

struct CDestinationEntry {
  std::u16string description;
  std::u16string guid;
};

/// What the last decision of the connection manager was based on.
struct CCurrentConnection {
  CProxyEntry proxy;
  CCellularEntry cellular;
  CDestinationEntry destination;
};

inline constexpr std::u16string_view kCellularConnectionsKey =
    u"COMM\\ConnMgr\\Providers\\{7C4B7A38-5FF7-4bc1-80F6-5DA7870BB1AA}\\Connections";
inline constexpr std::u16string_view kDestinationsKey = u"COMM\\ConnMgr\\Destinations";
inline constexpr std::u16string_view kHardwareStateKey = u"System\\State\\Hardware";

/// The access point of a dial-up entry, in upper case; empty when none can be told.
std::u16string ReadAccessPointName(std::u16string_view entry_name);

class CConnMgrConfig {
 public:
  /// Loads the cellular connections, then the destinations, then the proxies.
  CConnMgrConfig();

  bool FindCellular(CCellularEntry& entry, std::u16string_view key) const;
  bool FindDestination(CDestinationEntry& entry, std::u16string_view key) const;
  bool FindProxy(CProxyEntry& entry, std::u16string_view key) const;
  /// An enabled "HTTP-" entry: the last one, unless an earlier one is direct.
  bool FindProxyByPrefix(CProxyEntry& entry) const;
  static bool IsCradled();

  // Each fills the current connection.
  bool FindConfigured(CCurrentConnection& current) const;
  bool UpdateFromDestination(CCurrentConnection& current, std::u16string_view key) const;
  bool FindConnectedCellular(CCurrentConnection& current) const;

 private:
  std::vector<CCellularEntry> cellular_;
  std::vector<CDestinationEntry> destinations_;
  std::vector<CProxyEntry> proxies_;
};

}  // namespace vemla
