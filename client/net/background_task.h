// The base of every piece of work that talks to the network or may take long. One run is one
// thread; a stop from any other thread ends the run's HTTP exchange at once and waits for it.
#pragma once

#include <atomic>
#include <functional>
#include <stop_token>

#include "client/model/request_info.h"
#include "client/net/http_client.h"
#include "platform/core/message.h"
#include "platform/core/worker.h"

namespace vemla {

class CBackgroundTask {
 public:
  CBackgroundTask() = default;
  CBackgroundTask(const CBackgroundTask&) = delete;
  CBackgroundTask& operator=(const CBackgroundTask&) = delete;
  /// The owner stops a task that was started before it destroys it.
  virtual ~CBackgroundTask() = default;

  /// Begins a run, after any earlier one has ended. -1 when no thread can be made.
  int Start();
  /// Returns once the run has ended. On the UI thread the wait serves the calls that the run
  /// makes to it. Not from the task's own thread.
  void Stop();

  void SetRequest(const CRequestInfo& request) { request_ = request; }
  const CRequestInfo& request() const { return request_; }
  /// Cleared when a newer request supersedes this one, so that it reports nothing.
  void SetNotify(bool notify) { notify_ = notify; }
  bool notify() const { return notify_; }

  void SetWindow(platform::Mailbox window) { window_ = std::move(window); }
  const platform::Mailbox& window() const { return window_; }

  bool stopped() const { return stop_requested_; }
  bool running() const { return worker_.running(); }

 protected:
  /// The work of one run, on its own thread. It looks at stopped() before each step that may
  /// block, and after a stop reports nothing.
  virtual void Run() = 0;

  /// On the UI thread, unless the task is stopped first: that is where results meet the model.
  /// True when the work ran.
  bool ApplyOnUiThread(const std::function<void()>& work) const;

  CHttpClient http_;

 private:
  platform::Mailbox window_;
  CRequestInfo request_;
  std::atomic<bool> notify_ = true;
  std::atomic<bool> stop_requested_ = false;
  platform::Worker worker_;
};

}  // namespace vemla
