#include "client/net/background_task.h"

#include <system_error>

#include "platform/core/message_loop.h"

namespace vemla {

int CBackgroundTask::Start() {
  // A run that still goes is stopped as any stop does, so that it tries nothing more.
  Stop();
  stop_requested_ = false;
  try {
    worker_.Start([this](std::stop_token stop) {
      http_.SetStopToken(std::move(stop));
      Run();
      http_.Close();
    });
  } catch (const std::system_error&) {
    return -1;
  }
  return 0;
}

void CBackgroundTask::Stop() {
  stop_requested_ = true;
  worker_.Stop();
}

bool CBackgroundTask::ApplyOnUiThread(const std::function<void()>& work) const {
  bool ran = false;
  platform::RunOnUiThread([&] {
    // A stop on the UI thread is decided before this call is served, so it can't be missed.
    if (stopped()) return;
    work();
    ran = true;
  });
  return ran;
}

}  // namespace vemla
