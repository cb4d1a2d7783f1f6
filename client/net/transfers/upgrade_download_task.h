// Fetches the client's installation package in one go, checks its signature and gives it its
// final name; there is no resume, so every run starts from nothing.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "client/model/transfer_records.h"
#include "client/net/background_task.h"
#include "platform/core/file.h"

namespace vemla {

/// The value of the upgrade download's message.
enum class UpgradeDownloadEvent {
  Progress = 0,
  Failed = 1,  ///< Or stopped.
  Done = 2,    ///< The package, signed by the service, has its final name.
};

/// The upgrade page owns it and its package record, and stops it before it lets either go.
class CUpgradeDownloadTask final : public CBackgroundTask {
 public:
  static constexpr std::size_t kChunk = 10240;
  /// Beside the package, at its address with this added.
  static constexpr std::u16string_view kSignatureSuffix = u".sig";

  ~CUpgradeDownloadTask() override { Stop(); }

  void SetPackage(CUpgradePackageInfo* package) { package_ = package; }

 private:
  void Run() override;
  /// Whether the signed package has its final name.
  bool Download();
  /// The package into the file, whole, when its folder has room for the length announced.
  bool Receive(platform::File& file, const std::u16string& url, const std::u16string& user_agent,
               const std::u16string& folder);
  /// Whether the signature beside the package's address is the service's for these bytes.
  bool IsSigned(const std::filesystem::path& package, const std::u16string& url,
                const std::u16string& user_agent);

  CUpgradePackageInfo* package_ = nullptr;
};

/// Whether the bytes are what the key in hex signed. An empty or malformed key trusts nothing.
bool IsSignedBy(ByteView bytes, ByteView signature, std::u16string_view key_hex);

}  // namespace vemla
