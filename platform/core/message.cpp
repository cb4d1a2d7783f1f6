/*
 * Turns messages from any thread into work on the UI thread. The copies of a mailbox share one
 * State with its receiver, and since Deliver reads the receiver's pointer on the UI thread, only
 * the list of waiting reports needs the mutex.
 */
#include "platform/core/message.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/core/message_loop.h"

namespace platform {

struct Mailbox::State {
  MessageReceiver* receiver = nullptr;  ///< The UI thread's own.
  std::mutex mutex;
  std::vector<Message> waiting_reports;
};

void Mailbox::Post(Message message) const {
  PostToUiThread([*this, message = std::move(message)] { Deliver(message); });
}

void Mailbox::PostUnlessWaiting(Message message) const {
  if (!state_) return;
  const std::scoped_lock lock(state_->mutex);
  auto& waiting = state_->waiting_reports;
  if (std::ranges::find(waiting, message) != waiting.end()) return;
  waiting.push_back(message);
  PostToUiThread([*this, message = std::move(message)] {
    {
      const std::scoped_lock delivery_lock(state_->mutex);
      // Removed before the handling, so that an equal report made while the handler runs is queued
      // again and not lost.
      std::erase(state_->waiting_reports, message);
    }
    Deliver(message);
  });
}

void Mailbox::Send(const Message& message) const {
  // The copy matters: the handler may destroy whoever owns this mailbox.
  RunOnUiThread([*this, &message] { Deliver(message); });
}

void Mailbox::Deliver(const Message& message) const {
  if (state_ && state_->receiver) state_->receiver->OnMessage(message);
}

MessageReceiver::MessageReceiver() {
  mailbox_.state_ = std::make_shared<Mailbox::State>();
  mailbox_.state_->receiver = this;
}

// Work still queued holds the State through its own mailbox, finds null there and drops its
// message.
MessageReceiver::~MessageReceiver() { mailbox_.state_->receiver = nullptr; }

}  // namespace platform
