#include "platform/core/process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>
#include <utility>

#include "platform/core/text.h"

namespace platform {
namespace {

/// Notes a child that nobody waits for, and collects those noted earlier that have ended.
void Abandon(pid_t child) {
  static std::mutex mutex;
  static std::vector<pid_t> children;
  const std::scoped_lock lock(mutex);
  children.push_back(child);
  std::erase_if(children, [](pid_t id) { return waitpid(id, nullptr, WNOHANG) != 0; });
}

}  // namespace

std::optional<Process> Process::Start(const Command& command,
                                      const std::vector<std::u16string>& arguments) {
  if (command.empty()) return std::nullopt;
  std::vector<std::string> words;
  for (const auto& word : command) words.push_back(ToUtf8(word));
  for (const auto& word : arguments) words.push_back(ToUtf8(word));
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  pid_t id = 0;
  if (posix_spawnp(&id, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return std::nullopt;
  return Process(id);
}

Process::Process(Process&& other) noexcept
    : id_(std::exchange(other.id_, 0)), exit_status_(other.exit_status_) {}

Process::~Process() {
  if (id_ != 0) Abandon(id_);
}

std::optional<int> Process::ExitStatus() {
  constexpr int kSignalBase = 128;
  int status = 0;
  if (id_ != 0 && waitpid(id_, &status, WNOHANG) != 0) {
    id_ = 0;
    exit_status_ = WIFSIGNALED(status) ? kSignalBase + WTERMSIG(status) : WEXITSTATUS(status);
  }
  return exit_status_;
}

}  // namespace platform
