/*
 * Runs the message loop from within a test until a condition or a posted flag holds, and logs each
 * received message before an optional handler sees it.
 */
#include "tests/support/messages.h"

#include <algorithm>

namespace testing_support {

bool Eventually(const platform::Condition& condition, std::chrono::seconds limit) {
  // Not everything that a test waits for wakes the loop.
  platform::Timer poll;
  poll.Start(std::chrono::milliseconds(5), [] {});
  const auto deadline = platform::Clock::now() + limit;
  bool held = false;
  platform::RunLoopUntil([&] {
    // Once true it stays true, and the condition isn't called again, so a state that holds only
    // briefly still counts.
    held = held || condition();
    return held || platform::Clock::now() > deadline;
  });
  return held;
}

void DrainMessages() {
  bool drained = false;
  platform::PostToUiThread([&] { drained = true; });
  platform::RunLoopUntil([&] { return drained; });
}

int MessageLog::Count(platform::MessageId id) const {
  return static_cast<int>(std::ranges::count(messages, id, &platform::Message::id));
}

void MessageLog::OnMessage(const platform::Message& message) {
  messages.push_back(message);
  if (handler) handler(message);
}

}  // namespace testing_support
