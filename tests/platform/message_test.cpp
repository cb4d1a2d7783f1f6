/*
 * Checks how the UI thread serves messages, posted work, deferred destruction and timers. The
 * tests queue something and then run the loop through DrainMessages, Eventually or
 * MessageLog::Await, so the order in which things are queued and waited for matters. Weak pointers
 * and captured flags tell afterwards what was delivered, released or destroyed.
 */
#include "platform/core/message.h"

#include <gmock/gmock.h>

#include <thread>

#include "platform/core/message_loop.h"
#include "platform/core/worker.h"
#include "tests/support/messages.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using testing_support::DrainMessages;
using testing_support::Eventually;
using testing_support::MessageLog;

TEST(Messages, ASendCompletesWhileTheUiThreadWaitsForTheSender) {
  MessageLog log;
  log.handler = [](const Message&) { EXPECT_TRUE(OnUiThread()); };
  Worker worker;
  worker.Start([&](std::stop_token stop) {
    // Stop ends this sleep through the token, so both messages are sent while the test thread
    // already waits for the worker.
    SleepFor(1h, stop);
    log.mailbox().Post({1});
    log.mailbox().Send({2});
  });
  worker.Stop();
  EXPECT_EQ(log.messages, std::vector<Message>{{2}}) << "the wait must not serve posted messages";
  // Message 1 was posted before 2 was sent, yet arrives only once the loop runs here.
  EXPECT_TRUE(log.Await(1));
}

TEST(Messages, APayloadOutlivesItsSenderButNotItsDelivery) {
  auto log = std::make_unique<MessageLog>();
  const Mailbox mailbox = log->mailbox();
  auto text = std::make_shared<std::u16string>(u"舟");
  const std::weak_ptr watch = text;
  mailbox.Post({.id = 1, .payload = std::move(text)});
  DrainMessages();
  EXPECT_EQ(*log->messages.at(0).payload.As<std::u16string>(), u"舟");
  EXPECT_EQ(log->messages.at(0).payload.As<int>(), nullptr);

  mailbox.Post(log->messages.at(0));
  // Now only the queued copy could keep the text alive, and draining must release it although its
  // receiver is gone.
  log.reset();
  DrainMessages();
  EXPECT_TRUE(watch.expired());
}

TEST(Messages, AWaitingReportStandsForEqualOnes) {
  MessageLog log;
  const auto first = std::make_shared<int>(), second = std::make_shared<int>();
  // The repeats of first equal a report that still waits, so of four reports two are delivered.
  for (const auto& item : {first, first, second, first}) {
    log.mailbox().PostUnlessWaiting({.id = 1, .payload = item});
  }
  DrainMessages();
  EXPECT_EQ(log.Count(1), 2);
  log.mailbox().PostUnlessWaiting({.id = 1, .payload = first});
  EXPECT_TRUE(log.Await(1, 3));
}

TEST(Messages, ADoomedObjectOutlivesTheOutermostHandler) {
  auto object = std::make_shared<int>();
  const std::weak_ptr watch = object;
  PostToUiThread([&] {
    PostToUiThread([&] { DestroyLater(std::move(object)); });
    // Draining inside a handler dooms the object while the outer handler is still on the stack, so
    // it must survive until that one returns.
    DrainMessages();
    EXPECT_FALSE(watch.expired());
  });
  EXPECT_TRUE(Eventually([&] { return watch.expired(); }));
}

// A thread's call may doom what owns that thread, as a fling's step leaves a page to be
// destroyed whose scroller stops the fling: the caller is released before the doomed go.
TEST(Messages, ACallMayDoomWhatStopsTheCallersThread) {
  struct Owner {
    Worker worker;
    ~Owner() { worker.Stop(); }
  };
  auto owner = std::make_shared<Owner>();
  const std::weak_ptr watch = owner;
  owner->worker.Start(
      [&](std::stop_token) { RunOnUiThread([&] { DestroyLater(std::move(owner)); }); });
  EXPECT_TRUE(Eventually([&] { return watch.expired(); }));
}

TEST(Messages, ArriveWhileAWaitJudgesASlowCondition) {
  bool served = false;
  PostToUiThread([&] { served = true; });
  // Slower to judge than the loop's slice of posted work, as a screenshot is in a checked build.
  EXPECT_TRUE(Eventually(
      [&] {
        std::this_thread::sleep_for(20ms);
        return served;
      },
      10s));
}

TEST(Timers, TickAmidAFloodOfMessagesAndMayDestroyThemselves) {
  bool flooding = true;
  Work flood = [&] {
    if (flooding) PostToUiThread(flood);
  };
  flood();
  int ticks = 0;
  auto timer = std::make_unique<Timer>();
  timer->Start(1ms, [&] {
    // The third tick destroys the timer from within its own callback, and the count must then stay
    // at 3.
    if (++ticks == 3) timer.reset();
  });
  EXPECT_TRUE(Eventually([&] { return !timer; }));
  flooding = false;
  DrainMessages();
  EXPECT_EQ(ticks, 3);
}

}  // namespace
}  // namespace platform
