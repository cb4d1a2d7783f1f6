// Keeps the program to one instance for each home folder.
#pragma once

#include "platform/core/file.h"
#include "platform/core/message_loop.h"
#include "platform/core/worker.h"

namespace platform {

/// The running instance holds a lock in the home and listens at a pipe there. A later start finds
/// the lock taken, and knocks.
class SingleInstance {
 public:
  /// Knocks up to 40 times, 250 ms apart, while another instance has the lock.
  SingleInstance();

  /// Whether a running instance was reached, so that this one should end. One that holds the lock
  /// and never answers doesn't keep this one from running.
  bool handed_over() const { return handed_over_; }

  /// From now on, posts `on_knock` to the UI thread for every later start.
  void Listen(Work on_knock);

 private:
  Descriptor lock_;
  bool handed_over_ = false;
  Worker listener_;
};

}  // namespace platform
