// Numbered messages, which any thread posts or sends to a receiver that lives on the UI thread.
#pragma once

#include <cstdint>
#include <memory>
#include <typeinfo>

namespace platform {

using MessageId = std::uint32_t;

/// The record or text that a message is about. The message keeps it alive.
class Payload {
 public:
  Payload() = default;
  template <class Type>
  Payload(std::shared_ptr<Type> object) : object_(std::move(object)), type_(&typeid(Type)) {}

  /// Null when there is no payload or it was given as another type.
  template <class Type>
  std::shared_ptr<Type> As() const {
    return type_ && *type_ == typeid(Type) ? std::static_pointer_cast<Type>(object_) : nullptr;
  }

  bool operator==(const Payload& other) const { return object_ == other.object_; }

 private:
  std::shared_ptr<void> object_;
  const std::type_info* type_ = nullptr;
};

struct Message {
  MessageId id = 0;
  int value = 0;   ///< A command, an index, a state: the id says which.
  int detail = 0;  ///< For the few messages that carry two numbers.
  Payload payload;

  bool operator==(const Message&) const = default;
};

class MessageReceiver;

/// The address of a receiver, for any thread. It may outlive the receiver, or have none: messages
/// are then dropped.
class Mailbox {
 public:
  Mailbox() = default;

  void Post(Message message) const;
  /// For progress reports: an equal message that is still waiting stands for this one.
  void PostUnlessWaiting(Message message) const;
  /// Returns once the message has been handled.
  void Send(const Message& message) const;

 private:
  friend class MessageReceiver;
  struct State;

  void Deliver(const Message& message) const;

  std::shared_ptr<State> state_;
};

/// Made and destroyed on the UI thread.
class MessageReceiver {
 public:
  MessageReceiver();
  MessageReceiver(const MessageReceiver&) = delete;
  MessageReceiver& operator=(const MessageReceiver&) = delete;
  virtual ~MessageReceiver();

  const Mailbox& mailbox() const { return mailbox_; }

 protected:
  friend class Mailbox;
  virtual void OnMessage(const Message& message) = 0;

 private:
  Mailbox mailbox_;
};

}  // namespace platform
