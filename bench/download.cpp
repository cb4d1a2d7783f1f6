// What a download of a large video costs: its speed, its peak memory, and how many progress
// messages reach the UI thread. The script puts curl's speed for the same file beside it.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "client/model/data_center.h"
#include "client/net/transfers/download_task.h"
#include "platform/core/message_loop.h"
#include "platform/core/paths.h"

namespace {

class Listener : public platform::MessageReceiver {
 public:
  int progress = 0;
  int end = -1;

 private:
  void OnMessage(const platform::Message& message) override {
    if (message.value == static_cast<int>(vemla::TransferAction::Progress)) {
      ++progress;
    } else {
      end = message.value;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: download-bench URL\n");
    return 2;
  }
  std::string home = std::filesystem::temp_directory_path() / "vemla-bench-XXXXXX";
  if (!mkdtemp(home.data())) return 1;
  setenv("VEMLA_HOME", home.c_str(), 1);
  if (!platform::PrepareHome()) return 1;

  Listener listener;
  auto item = std::make_shared<vemla::CDownloadInfo>();
  item->video_url = vemla::FromUtf8(argv[1]);
  item->folder = u"\\My Documents\\VemlaDownload";
  item->file_name = u"bench.mp4";
  item->state = vemla::TransferState::Running;
  item->task = std::make_unique<vemla::CDownloadTask>(*item, listener.mailbox());
  vemla::CDataCenter::GetInstance().downloads.AddDownload(item);

  const auto start = std::chrono::steady_clock::now();
  item->task->Start();
  platform::RunLoopUntil([&] { return listener.end >= 0; });
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;

  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const double mebibytes = static_cast<double>(item->done_bytes) / (1 << 20);
  std::printf(
      "vemla: %.0f MiB/s, %.0f MiB in %.2f s, peak memory %ld MiB, %d progress messages "
      "for %llu chunks, end %d\n",
      mebibytes / seconds.count(), mebibytes, seconds.count(), usage.ru_maxrss / 1024,
      listener.progress,
      static_cast<unsigned long long>(item->done_bytes / vemla::CDownloadTask::kChunk),
      listener.end);
  vemla::CDataCenter::DestroyInstance();
  std::filesystem::remove_all(home);
  return listener.end == static_cast<int>(vemla::TransferAction::Finish) ? 0 : 1;
}
