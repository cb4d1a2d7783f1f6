// The profile of the device: its telephony, networks and storage cards. The base class is a
// desktop computer, with a connected LAN adapter and nothing else; a phone overrides what it has.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

/// What a line doesn't tell is empty.
struct PhoneLine {
  std::u16string name;
  std::u16string manufacturer;
  std::u16string model;
  std::u16string revision;
  std::u16string serial_number;      ///< IMEI
  std::u16string subscriber_number;  ///< IMSI
};

struct NetworkAdapter {
  std::u16string name;
  bool connected = false;
};

/// A network to which the device can be asked to connect.
struct Destination {
  std::u16string guid;  ///< In braces.
  std::u16string description;
};

enum class ConnectionType { Cellular = 1, Adapter = 2, Proxy = 6 };
enum class ConnectionStatus : std::uint32_t { Unknown = 0, Connected = 0x10, Disconnected = 0x20 };
enum class ConnectionPriority { Background = 0x2000, Interactive = 0x8000 };

struct ConnectionInfo {
  ConnectionType type;
  ConnectionStatus status;
  std::u16string destination_guid;
  std::u16string description;  ///< For a cellular connection, the name of its dial-up entry.
};

/// A claim on a data connection, given up by destroying it.
class Connection {
 public:
  virtual ~Connection() = default;
  virtual ConnectionStatus Status() const = 0;
};

struct ConnectionAttempt {
  std::unique_ptr<Connection> connection;  ///< Null when the attempt failed.
  ConnectionStatus status;
};

struct DialUpEntry {
  std::u16string access_point;
  std::u16string user_name;
};

/// A card is the folder "\NAME" of the device.
struct StorageCard {
  std::u16string name;
  bool read_only = false;
};

/// Any thread may call it.
class Device {
 public:
  static std::shared_ptr<Device> Current();
  /// Null brings back the desktop.
  static void Install(std::shared_ptr<Device> device);

  virtual ~Device() = default;

  virtual std::vector<PhoneLine> PhoneLines() { return {}; }

  virtual std::vector<NetworkAdapter> Adapters();
  virtual std::vector<Destination> Destinations() { return {}; }
  /// The GUID of the destination through which the address is reached; empty when unknown.
  virtual std::u16string DestinationOf(std::u16string_view /*url*/) { return {}; }
  virtual std::vector<ConnectionInfo> Connections();
  /// Blocks until the connection is up, has failed or has timed out.
  virtual ConnectionAttempt Connect(std::u16string_view destination_guid,
                                    ConnectionPriority priority, std::chrono::milliseconds timeout);
  virtual std::optional<DialUpEntry> FindDialUpEntry(std::u16string_view /*name*/) { return {}; }
  /// Shows the user why no connection could be made, without waiting.
  virtual void ReportConnectionError(ConnectionStatus status);

  virtual std::vector<StorageCard> StorageCards() { return {}; }
  /// The bytes that could be written under a device path, which need not exist yet.
  virtual std::optional<std::uint64_t> FreeSpace(std::u16string_view folder);
};

}  // namespace platform
