// Outside programs. They get an argument vector and never pass through a shell.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/core/settings.h"

namespace platform {

/// A started program. One that is still running when this is destroyed runs on.
class Process {
 public:
  /// None when the command is empty or its program can't be started.
  static std::optional<Process> Start(const Command& command,
                                      const std::vector<std::u16string>& arguments = {});

  Process(Process&& other) noexcept;
  ~Process();

  /// None while it runs. As in a shell, an end by a signal gives 128 plus its number.
  std::optional<int> ExitStatus();

 private:
  explicit Process(pid_t id) : id_(id) {}

  pid_t id_;  ///< 0 once there is nothing left to collect.
  std::optional<int> exit_status_;
};

}  // namespace platform
