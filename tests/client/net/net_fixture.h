// What the client's network tests share: a home of their own, a scripted API host, the model with
// a session, and a log of the messages that tasks send to the main dialog.
#pragma once

#include <memory>
#include <string>

#include <gmock/gmock.h>

#include "client/model/data_center.h"
#include "client/net/background_task.h"
#include "tests/support/messages.h"
#include "tests/support/scratch_home.h"
#include "tests/support/scripted_server.h"

namespace vemla {

/// One whole run of the task, with the messages that it sends to the log served.
inline void RunToEnd(CBackgroundTask& task, const testing_support::MessageLog& log) {
  task.SetWindow(log.mailbox());
  ASSERT_EQ(task.Start(), 0);
  ASSERT_TRUE(testing_support::Eventually([&] { return !task.running(); }));
  testing_support::DrainMessages();
}

class NetTest : public testing::Test {
 protected:
  static constexpr char kSessionId[] = "s 1/x";
  static constexpr char kEncodedSessionId[] = "s+1%2Fx";
  static constexpr char kUserAgent[] = "Agent/1";

  NetTest() {
    testing_support::UseService(server_.host());
    auto& identity = model().identity;
    identity.session.session_id = FromUtf8(kSessionId);
    identity.params.ua = FromUtf8(kUserAgent);
  }
  ~NetTest() override { CDataCenter::DestroyInstance(); }

  static CDataCenter& model() { return CDataCenter::GetInstance(); }

  void RunToEnd(CBackgroundTask& task) { vemla::RunToEnd(task, log_); }

  testing_support::ScratchHome home_;
  testing_support::ScriptedServer server_;
  testing_support::MessageLog log_;
};

}  // namespace vemla
