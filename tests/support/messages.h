// Waiting for what other threads do, and keeping the messages that they report.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "platform/core/message.h"
#include "platform/core/message_loop.h"

namespace testing_support {

/// Runs the message loop until the condition holds. The limit only keeps a failure from hanging.
[[nodiscard]] bool Eventually(const platform::Condition& condition,
                              std::chrono::seconds limit = std::chrono::seconds(60));

/// Serves everything that has been posted so far.
void DrainMessages();

class MessageLog : public platform::MessageReceiver {
 public:
  int Count(platform::MessageId id) const;
  [[nodiscard]] bool Await(platform::MessageId id, int count = 1) const {
    return Eventually([&] { return Count(id) >= count; });
  }

  std::vector<platform::Message> messages;
  std::function<void(const platform::Message&)> handler;  ///< Optional; runs after the logging.

 private:
  void OnMessage(const platform::Message& message) override;
};

}  // namespace testing_support
