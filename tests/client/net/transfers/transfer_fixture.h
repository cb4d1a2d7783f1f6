// What the transfer tests share: a home of their own, the demo service, and a stand-in for the main
// dialog that runs every transfer event through the bookkeeping.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gmock/gmock.h>

#include "client/model/data_center.h"
#include "client/net/task_messages.h"
#include "client/net/transfers/downloads.h"
#include "client/net/transfers/transfer_scheduler.h"
#include "client/net/transfers/uploads.h"
#include "demo/service.h"
#include "tests/support/messages.h"
#include "tests/support/scratch_home.h"

namespace vemla {

// Tasks and schedulers report to the log_ mailbox, and its handler passes download and upload
// events to the matching dispatcher with no page. An item's state therefore changes only once its
// message is handled.
class TransferTest : public testing::Test {
 protected:
  TransferTest() {
    testing_support::UseService(service_.Host());
    model().identity.params.ua = u"Agent/1";
    log_.handler = [this](const platform::Message& message) {
      if (message.id == WM_DOWNLOAD_EVENT) {
        DispatchDownloadEvent(log_.mailbox(), nullptr, message);
      } else if (message.id == WM_UPLOAD_EVENT) {
        DispatchUploadEvent(log_.mailbox(), nullptr, message);
      }
    };
  }
  // The schedulers and the data center go while home_, service_ and log_ still exist, since
  // members are destroyed after this body.
  ~TransferTest() override {
    CTransferScheduler::DestroyDownloadScheduler();
    CTransferScheduler::DestroyUploadScheduler();
    CDataCenter::DestroyInstance();
  }

  static CDataCenter& model() { return CDataCenter::GetInstance(); }

  // A failed ASSERT returns from this helper only; the calling test goes on.
  void StartSchedulers() {
    ASSERT_EQ(CTransferScheduler::GetDownloadScheduler().StartDownloads(log_.mailbox()), 0);
    ASSERT_EQ(CTransferScheduler::GetUploadScheduler().StartUploads(log_.mailbox()), 0);
  }

  /// Runs an event as the screens do, for the user's commands.
  void Command(const std::shared_ptr<TransferRecord>& item, TransferAction action) {
    log_.mailbox().Send(TransferEvent(item, action));
  }

  // Gives false if the state is not reached before Eventually gives up.
  [[nodiscard]] static bool AwaitState(const TransferRecord& item, TransferState state) {
    return testing_support::Eventually([&] { return item.state == state; });
  }

  // A missing file reads as an empty string, just like an empty one. Binary mode keeps the bytes
  // unchanged for comparison.
  static std::string ReadFile(const std::filesystem::path& path) {
    std::ostringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return std::move(bytes).str();
  }

  // Replaces what the file held. Its folder must exist already, since a stream creates none.
  static void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  testing_support::ScratchHome home_;
  demo::Service service_;
  testing_support::MessageLog log_;
};

}  // namespace vemla
