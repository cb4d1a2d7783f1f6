/*
 * Writes an installation package to a temporary file, fetches a detached signature for it, and
 * renames the file only when the two match the configured key. Download runs these steps in order
 * and gives up at the first that fails, looking for a stop between them. Receive posts progress
 * along the way, and Run posts one closing message with the result.
 */
#include "client/net/transfers/upgrade_download_task.h"

#include <filesystem>
#include <vector>

#include <sodium.h>

#include "client/model/data_center.h"
#include "client/net/connection_manager.h"
#include "client/net/file_names.h"
#include "client/net/http_status.h"
#include "client/net/task_messages.h"
#include "client/net/transfers/download_names.h"
#include "platform/core/device.h"
#include "platform/core/file.h"
#include "platform/core/paths.h"
#include "platform/core/settings.h"

namespace vemla {
namespace {

namespace fs = std::filesystem;

}  // namespace

// The lengths are checked because the verifying call takes the signature and key as bare pointers.
// The key must decode to exactly crypto_sign_PUBLICKEYBYTES, 32 bytes or 64 hex digits. An empty
// key decodes without an error to 0 bytes, so it is the length test that turns it down.
// sodium_init gives 1 when the library is already set up, hence the test for a negative result.
bool IsSignedBy(ByteView bytes, ByteView signature, std::u16string_view key_hex) {
  const std::string hex = ToUtf8(key_hex);
  unsigned char key[crypto_sign_PUBLICKEYBYTES];
  std::size_t key_length = 0;
  if (sodium_init() < 0 || signature.size() != crypto_sign_BYTES ||
      sodium_hex2bin(key, sizeof key, hex.data(), hex.size(), nullptr, &key_length, nullptr) != 0 ||
      key_length != sizeof key) {
    return false;
  }
  return crypto_sign_verify_detached(signature.data(), bytes.data(), bytes.size(), key) == 0;
}

void CUpgradeDownloadTask::Run() {
  const bool done = Download();
  // A stop is told as a failure; the page that stopped it no longer listens.
  window().Post({.id = WM_UPGRADE_DOWNLOAD_EVENT,
                 .value = static_cast<int>(done ? UpgradeDownloadEvent::Done
                                                : UpgradeDownloadEvent::Failed)});
}

bool CUpgradeDownloadTask::Download() {
  // Without a key no package could ever be run, so none is fetched.
  if (platform::ReadSettings().package_key.empty()) return false;
  if (!CConnectionManager::GetInstance().Connect() || !package_) return false;
  std::optional<fs::path> folder;
  std::u16string name;
  std::u16string folder_text;
  std::u16string url;
  std::u16string user_agent;
  // The record and the model are read on the UI thread; the later steps work on these copies.
  if (!ApplyOnUiThread([&] {
        folder_text = OrEmpty(package_->folder);
        folder = platform::HostPath(folder_text);
        name = SanitizeFileName(OrEmpty(package_->file_name));
        url = OrEmpty(package_->url);
        user_agent = OrEmpty(CDataCenter::GetInstance().identity.params.ua);
      }) ||
      !folder) {
    return false;
  }
  std::error_code error;
  fs::create_directories(*folder, error);
  if (stopped()) return false;

  // A package named setup.cab is written as setup.cab.temp in the same folder, so the last step is
  // a rename within one folder.
  const fs::path final_path = *folder / ToUtf8(name);
  fs::path temporary = final_path;
  temporary += ToUtf8(kTemporarySuffix);
  // What an earlier run left is never run.
  fs::remove(final_path, error);
  fs::remove(temporary, error);
  if (stopped()) return false;
  auto file = platform::File::Open(temporary, platform::File::Mode::Replace);
  if (!file || stopped()) return false;

  // The file is closed before the check, since IsSigned opens it again by its path, and a failed
  // close counts as a failed download.
  if (!Receive(*file, url, user_agent, folder_text) || !file->Close() || stopped()) return false;
  // Downloaded code runs only when the service signed it, and a package that isn't is not kept.
  if (!IsSigned(temporary, url, user_agent)) {
    fs::remove(temporary, error);
    return false;
  }
  // This sets the error anew, so what the earlier removals left in it doesn't affect the result.
  fs::rename(temporary, final_path, error);
  return !error;
}

bool CUpgradeDownloadTask::Receive(platform::File& file, const std::u16string& url,
                                   const std::u16string& user_agent, const std::u16string& folder) {
  package_->done_bytes = 0;
  http_.ClearHeaders();
  if (http_.OpenGet(url, CConnectionManager::GetInstance().GetProxy(), user_agent) !=
          HttpCode::Ok ||
      stopped()) {
    return false;
  }
  // The length is required: it bounds the loop below and is the only way to tell a whole package
  // from one cut short.
  const auto length = http_.ContentLength();
  // An error page, or nothing, is no package.
  if (http_.Status() != kHttpOk || !length || *length == 0) return false;
  package_->total_bytes = *length;
  // A package that can't fit is not begun.
  const auto room = platform::Device::Current()->FreeSpace(folder);
  if (!room || *room < *length) return false;

  std::vector<std::uint8_t> buffer(kChunk);
  for (std::uint64_t position = 0; position < *length;) {
    if (stopped()) return false;
    std::size_t count = 0;
    // A read of 0 bytes before the announced length means that the body ended early; going on
    // would loop without moving forward.
    if (http_.Read(buffer, count) != HttpCode::Ok || count == 0) return false;
    // Bytes past the announced length are dropped. With 10,300 announced and 10,240 written, a
    // read of 100 is cut to 60.
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, *length - position));
    if (!file.Write(ByteView(buffer).first(count))) return false;
    position += count;
    package_->done_bytes = position;
    // The last chunk posts no progress, because Run's closing message follows it.
    if (position < *length) {
      window().PostUnlessWaiting({.id = WM_UPGRADE_DOWNLOAD_EVENT,
                                  .value = static_cast<int>(UpgradeDownloadEvent::Progress)});
    }
  }
  return true;
}

bool CUpgradeDownloadTask::IsSigned(const std::filesystem::path& package, const std::u16string& url,
                                    const std::u16string& user_agent) {
  if (http_.Request(url + std::u16string(kSignatureSuffix),
                    CConnectionManager::GetInstance().GetProxy(), HttpMethod::Get, user_agent, {},
                    kMostSignatureBytes) != HttpCode::Ok ||
      http_.Status() != kHttpOk) {
    return false;
  }
  // Its size isn't checked here; IsSignedBy refuses any but the exact length.
  const Bytes signature = http_.TakeBody();
  const auto mapped = platform::MappedFile::Open(package);
  return mapped && IsSignedBy(mapped->bytes(), signature, platform::ReadSettings().package_key);
}

}  // namespace vemla
