/*
 * Reads the device's connection tables from the registry and answers lookups in them by GUID, name
 * or description. The three tables are loaded once by the constructor and then only searched,
 * while dial-up entries, live connections and the cradle state are asked for anew on each call. A
 * lookup by key writes its entry only on a match. The functions that fill a CCurrentConnection
 * chain such lookups, so a part that finds no match keeps what it held before.
 */
#include "client/net/connection_config.h"

#include <algorithm>

#include "platform/core/device.h"
#include "platform/core/registry.h"
#include "platform/core/settings.h"

namespace vemla {
namespace {

using platform::Device;
using platform::Registry;

std::u16string GuidOfDescription(std::u16string_view description) {
  std::u16string guid;
  // The last destination of that description wins.
  for (const auto& destination : Device::Current()->Destinations()) {
    if (destination.description == description) guid = destination.guid;
  }
  return guid;
}

// Takes the first destination with that GUID, and gives an empty text when the device lists none.
std::u16string DescriptionOfGuid(std::u16string_view guid) {
  const auto destinations = Device::Current()->Destinations();
  const auto found = std::ranges::find(destinations, guid, &platform::Destination::guid);
  return found == destinations.end() ? std::u16string() : found->description;
}

std::vector<CCellularEntry> LoadCellular() {
  std::vector<CCellularEntry> rows;
  const Registry table(kCellularConnectionsKey);
  for (const auto& name : table.SubKeyNames()) {
    const auto key = table.SubKey(name);
    CCellularEntry row{.name = name};
    // A value absent from the registry leaves the field's default, so a row without Enabled counts
    // as disabled and is passed over by FindCellular.
    if (auto guid = key.ReadText(u"DestId")) row.destination_guid = std::move(*guid);
    if (const auto enabled = key.ReadNumber(u"Enabled")) row.enabled = *enabled != 0;
    if (const auto type = key.ReadNumber(u"EntryType")) {
      // The low 16 bits are read as a signed number: 0xFFFF becomes -1, which is Unknown. A number
      // without an enumerator is kept as it is.
      row.type = static_cast<CellularEntryType>(static_cast<std::int16_t>(*type));
    }
    row.access_point = ReadAccessPointName(row.name);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<CDestinationEntry> LoadDestinations() {
  std::vector<CDestinationEntry> rows;
  const Registry table(kDestinationsKey);
  for (const auto& name : table.SubKeyNames()) {
    // The key's name serves as the description only while no DestId is found; with one, the
    // device's own description replaces it.
    CDestinationEntry row{.description = name};
    if (auto guid = table.SubKey(name).ReadText(u"DestId")) {
      row.guid = std::move(*guid);
      row.description = DescriptionOfGuid(row.guid);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

// The entry's own access point goes first, and the user name decides only when that is empty. Both
// sides are put in upper case, so an entry without an access point whose user is "card" gives
// CTNET.
std::u16string ReadAccessPointName(std::u16string_view entry_name) {
  const auto entry = Device::Current()->FindDialUpEntry(entry_name);
  if (!entry) return {};
  if (!entry->access_point.empty()) return platform::ToUpper(entry->access_point);
  const auto& settings = platform::ReadSettings();
  const auto user = platform::ToUpper(entry->user_name);
  if (user == platform::ToUpper(settings.cdma_wap_user) || user == u"WAP") return u"CTWAP";
  if (user == platform::ToUpper(settings.cdma_net_user) || user == u"CARD") return u"CTNET";
  return {};
}

CConnMgrConfig::CConnMgrConfig()
    : cellular_(LoadCellular()),
      destinations_(LoadDestinations()),
      proxies_(platform::ReadProxyProviders()) {}

// A key may be a destination GUID or an entry's name. The last enabled match wins, unless a
// Preferred one comes earlier and ends the search. With matches of type 1, 2 and 1 in that order,
// the second is taken.
bool CConnMgrConfig::FindCellular(CCellularEntry& entry, std::u16string_view key) const {
  bool found = false;
  for (const auto& row : cellular_) {
    if (!row.enabled) continue;
    // The checks for empty fields keep an empty key from matching a row that merely lacks a GUID
    // or a name.
    if ((!row.destination_guid.empty() && row.destination_guid == key) ||
        (!row.name.empty() && row.name == key)) {
      // This overwrites the caller's entry while key may still be compared with later rows, so key
      // must not be a view into that same entry.
      entry = row;
      found = true;
      if (row.type == CellularEntryType::Preferred) break;
    }
  }
  return found;
}

bool CConnMgrConfig::FindDestination(CDestinationEntry& entry, std::u16string_view key) const {
  const auto match = [&](std::u16string_view guid, bool by_description) {
    const auto found = std::ranges::find_if(destinations_, [&](const CDestinationEntry& row) {
      // An empty text can equal the GUID of a row that has none, but it never matches by
      // description.
      return row.guid == guid || (by_description && !guid.empty() && row.description == guid);
    });
    if (found == destinations_.end()) return false;
    entry = *found;
    return true;
  };
  if (destinations_.empty()) return false;
  if (match(key, true)) return true;
  // The key read as a description; a key that names none looks for a destination without a GUID.
  return match(GuidOfDescription(key), false);
}

bool CConnMgrConfig::FindProxy(CProxyEntry& entry, std::u16string_view key) const {
  const auto found = std::ranges::find_if(proxies_, [&](const CProxyEntry& row) {
    // The key may be either end of the route, and a proxy that doesn't carry HTTP is passed over.
    return (row.source_guid == key || row.destination_guid == key) && row.carries_http();
  });
  if (found == proxies_.end()) return false;
  entry = *found;
  return true;
}

bool CConnMgrConfig::FindProxyByPrefix(CProxyEntry& entry) const {
  bool found = false;
  for (const auto& row : proxies_) {
    if (!row.enabled || !row.name.starts_with(u"HTTP-")) continue;
    entry = row;
    found = true;
    if (row.type == platform::ProxyType::Direct) break;
  }
  return found;
}

bool CConnMgrConfig::IsCradled() {
  // A missing value is an empty optional, which doesn't equal 1, so it counts as not cradled.
  return Registry(kHardwareStateKey).ReadNumber(u"Cradled") == 1u;
}

bool CConnMgrConfig::FindConfigured(CCurrentConnection& current) const {
  if (!FindProxyByPrefix(current.proxy)) return false;
  // The result is left unused: a configured route needs a proxy entry and a destination, but not a
  // cellular entry.
  FindCellular(current.cellular, current.proxy.source_guid);
  return FindDestination(current.destination, current.proxy.source_guid);
}

bool CConnMgrConfig::UpdateFromDestination(CCurrentConnection& current,
                                           std::u16string_view key) const {
  if (!FindDestination(current.destination, key)) return false;
  // These two lookups may miss without harm to the result, which depends on the destination alone.
  FindProxy(current.proxy, current.destination.guid);
  FindCellular(current.cellular, current.destination.guid);
  return true;
}

bool CConnMgrConfig::FindConnectedCellular(CCurrentConnection& current) const {
  for (const auto& connection : Device::Current()->Connections()) {
    if (connection.type != platform::ConnectionType::Cellular ||
        connection.status != platform::ConnectionStatus::Connected) {
      continue;
    }
    current.destination.description = connection.description;
    current.cellular.destination_guid = connection.destination_guid;
    auto access_point = ReadAccessPointName(connection.description);
    // A connection whose access point can't be told is passed over, and the next one is tried.
    if (access_point.empty()) continue;
    current.cellular.access_point = std::move(access_point);
    // A copy, because FindCellular overwrites the very entry that this GUID is read from.
    const auto guid = current.cellular.destination_guid;
    if (FindCellular(current.cellular, guid) && FindDestination(current.destination, guid)) {
      FindProxy(current.proxy, current.destination.guid);
    }
    // True even when the tables don't know the GUID, since the device itself reports the
    // connection as up.
    return true;
  }
  return false;
}

}  // namespace vemla
