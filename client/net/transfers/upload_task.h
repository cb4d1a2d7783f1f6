// Sends one video to the upload server: registers it there on its first run, sends the file from
// the position that the server holds, and waits until the server has taken it all in.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "client/model/account_records.h"
#include "client/net/transfers/transfer_task.h"
#include "platform/core/file.h"

namespace vemla {

/// The upload server wants this agent, and no proxy.
inline constexpr std::u16string_view kUploadAgent = u"Mozilla/4.0";

class CUploadTask final : public CTransferTask {
 public:
  static constexpr std::size_t kChunk = 5120;
  static constexpr auto kPollInterval = std::chrono::milliseconds(10);

  CUploadTask(CUploadInfo& item, platform::Mailbox window)
      : CTransferTask(item, std::move(window)), upload_(item) {}
  ~CUploadTask() override { Stop(); }

 private:
  struct Form;

  void Run() override;
  /// How the run ended; none when it was stopped.
  std::optional<TransferAction> Upload();
  /// The file from the position as one multipart POST, then the wait for the server to finish.
  /// It fails once the file is no longer of the version that it had when it was opened.
  std::optional<TransferAction> Send(platform::File& file, const CUploadTicket& ticket,
                                     std::uint64_t position,
                                     const platform::File::Version& version);
  /// Asks for the server's position until it says that it has finished.
  std::optional<TransferAction> AwaitFinish(const CUploadTicket& ticket);
  /// From the web API; none when it gave none.
  std::optional<std::u16string> GetUploadAddress(const std::u16string& session_id);
  /// "?action=check&", then "?action=new&": the ticket, when both succeed.
  std::optional<CUploadTicket> Register(const std::u16string& address, const std::u16string& form);
  std::optional<CUploadStepStatus> QueryUploadPosition(const CUploadTicket& ticket);
  /// The upload server's reply; none when the exchange failed or its status is an error.
  std::optional<Bytes> Get(const std::u16string& url);

  CUploadInfo& upload_;
};

/// The query of the upload's check and registration. The password goes along as the upload
/// server expects it.
std::u16string BuildUploadForm(const CUploadInfo& item, const CLoginInfo& login);
std::string BuildFilePartHeader(int item_id);
std::string BuildMultipartTail();

}  // namespace vemla
