// A client that adds one download and lets it run until it is killed, for the test that kills it.
// usage: download-child URL, with VEMLA_HOME set to the home that the test looks at afterwards.
#include <cstdio>

#include "client/model/data_center.h"
#include "client/net/transfers/downloads.h"
#include "client/net/transfers/transfer_scheduler.h"
#include "tests/support/messages.h"

int main(int argc, char** argv) {
  using namespace vemla;
  if (argc != 2) {
    std::fputs("usage: download-child URL\n", stderr);
    return 2;
  }
  testing_support::MessageLog log;
  log.handler = [&](const platform::Message& message) {
    DispatchDownloadEvent(log.mailbox(), nullptr, message);
  };
  auto& detail = *CDataCenter::GetInstance().video_detail.detail;
  detail.item_id = u"7001";
  detail.title = u"killed";
  detail.download_url = FromUtf8(argv[1]);
  if (AddToDownloads(log.mailbox(), [](std::u16string_view) {}) != AddDownloadResult::Added ||
      CTransferScheduler::GetDownloadScheduler().StartDownloads(log.mailbox()) != 0) {
    return 1;
  }
  // Until the test kills it; a download that ends first is a failure of its own.
  static_cast<void>(testing_support::Eventually([] { return false; }, std::chrono::seconds(300)));
  return 1;
}
