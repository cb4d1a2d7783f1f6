#include "platform/core/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/settings.h"

namespace platform {
namespace {

constexpr int kTries = 40;
constexpr std::chrono::milliseconds kPause{250};
constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

std::filesystem::path PipePath() { return ReadSettings().home / "instance.pipe"; }

bool Knock(const Descriptor& pipe) { return pipe && write(pipe.number(), "!", 1) == 1; }

}  // namespace

SingleInstance::SingleInstance() {
  const auto lock_path = ReadSettings().home / "instance.lock";
  lock_ = Descriptor(open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kOwnerOnly));
  for (int tried = 0; lock_ && tried < kTries; ++tried) {
    if (flock(lock_.number(), LOCK_EX | LOCK_NB) == 0) return;
    // Opening fails at once while nobody listens.
    handed_over_ = Knock(Descriptor(open(PipePath().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)));
    if (handed_over_) break;
    std::this_thread::sleep_for(kPause);
  }
  lock_.Close();
}

void SingleInstance::Listen(Work on_knock) {
  if (!lock_) return;
  mkfifo(PipePath().c_str(), kOwnerOnly);
  // Open for writing too, so that the pipe has no end and a stop can wake the read.
  auto pipe = std::make_shared<Descriptor>(open(PipePath().c_str(), O_RDWR | O_CLOEXEC));
  listener_.Start([pipe, on_knock = std::move(on_knock)](std::stop_token stop) {
    const std::stop_callback wake(stop, [&] { Knock(*pipe); });
    char knock;
    while (TEMP_FAILURE_RETRY(read(pipe->number(), &knock, 1)) == 1 && !stop.stop_requested()) {
      PostToUiThread(on_knock);
    }
  });
}

}  // namespace platform
