/*
 * Drives the request manager against a test server and counts both the requests that arrive there
 * and the messages that the manager sends to the log's mailbox. Search sets a request and starts
 * it; the outcome comes later as a message, which a case awaits. Both sides are counted because a
 * request that was replaced or stopped must leave no message, and one that never ran must not
 * reach the server either.
 */
#include "client/net/request_manager.h"

#include "client/net/request_builders.h"
#include "client/net/task_messages.h"
#include "tests/client/net/net_fixture.h"

namespace vemla {
namespace {

using testing_support::Eventually;
using testing_support::RawReply;

class RequestManager : public NetTest {
 protected:
  RequestManager() { manager_.Start(log_.mailbox()); }
  // Runs before the base fixture is torn down, so the manager goes while the log and the server
  // that its tasks use are still there.
  ~RequestManager() override { CRequestManager::DestroyInstance(); }

  // Returns whether a task was queued, which says nothing yet about how it ends.
  bool Search(std::u16string_view keyword) {
    CRequestInfo request;
    BuildSearchRequest(request, OptionalText(keyword), 0);
    manager_.SetRequest(request);
    return manager_.StartRequest();
  }

  /// A list of one video, whose picture the server has too.
  std::string List() const {
    return R"({"sys_code":"0","page":"0","pagecount":"1","items":[{"itemid":"1","picurl":")" +
           server_.Url("/1.jpg") + R"("}]})";
  }

  /// Stalls the searches for "slow" and answers the others.
  void StallSlowSearches() {
    server_.AnswerWith([this](const testing_support::RawRequest& request) {
      return request.Line().find("kw=slow") != std::string::npos ? RawReply::Silence()
                                                                 : RawReply::Ok(List());
    });
  }

  std::size_t RequestsFor(std::string_view keyword) const {
    return std::ranges::count_if(server_.requests(), [&](const auto& request) {
      // The "&" keeps a keyword from matching a longer one that begins with it, and needs another
      // parameter to follow kw.
      return request.Line().find("kw=" + std::string(keyword) + "&") != std::string::npos;
    });
  }

  CRequestManager& manager_ = CRequestManager::GetInstance();
};

TEST_F(RequestManager, RunsOnlyTheLastOfTheRequestsQueuedWithinATick) {
  server_.Answer(RawReply::Ok(List()));
  ASSERT_TRUE(Search(u"first"));
  // Nothing waits between the two calls, so this one finds the first still queued and takes its
  // place.
  ASSERT_TRUE(Search(u"second"));
  ASSERT_TRUE(log_.Await(WM_LIST_DONE));
  // Lets a surplus message arrive before the counts are taken; here and below, it would otherwise
  // go unnoticed.
  testing_support::DrainMessages();
  EXPECT_EQ(RequestsFor("first"), 0u);
  EXPECT_EQ(RequestsFor("second"), 1u);
  EXPECT_EQ(log_.Count(WM_LIST_DONE), 1);
}

TEST_F(RequestManager, StopsTheRunningTaskForANewerOneAndSilencesIt) {
  StallSlowSearches();
  ASSERT_TRUE(Search(u"slow"));
  // The search must have reached the server first, or the next one would merely replace it in the
  // queue.
  ASSERT_TRUE(Eventually([&] { return RequestsFor("slow") == 1; }));
  ASSERT_TRUE(Search(u"quick"));
  ASSERT_TRUE(log_.Await(WM_LIST_DONE));
  testing_support::DrainMessages();
  // The stalled exchange ended at once: no time-out, and so no second try.
  EXPECT_EQ(RequestsFor("slow"), 1u);
  EXPECT_EQ(log_.Count(WM_LIST_DONE), 1);

  // A picture load silences a request too; that request stays stalled until the loader stops it.
  ASSERT_TRUE(Search(u"slow"));
  ASSERT_TRUE(Eventually([&] { return RequestsFor("slow") == 2; }));
  ASSERT_TRUE(manager_.LoadPictures(PictureList::VideoList));
  ASSERT_TRUE(log_.Await(WM_THUMB_DONE));
  testing_support::DrainMessages();
  EXPECT_EQ(log_.Count(WM_LIST_DONE), 1);
  EXPECT_EQ(server_.requests().back().Line(), "GET /1.jpg HTTP/1.1");
}

TEST_F(RequestManager, QueuesNothingForTypesWithoutATask) {
  for (const int type : {11, 26, 3, 40, 0}) {
    CRequestInfo request;
    request.request_type = static_cast<RequestType>(type);
    manager_.SetRequest(request);
    EXPECT_FALSE(manager_.StartRequest()) << type;
  }
  EXPECT_FALSE(CRequestManager::GetInstance().StartRequest());
}

TEST_F(RequestManager, ShutsDownWhileATaskRuns) {
  StallSlowSearches();
  ASSERT_TRUE(Search(u"slow"));
  ASSERT_TRUE(Eventually([&] { return RequestsFor("slow") == 1; }));
  // The server still holds the exchange open, so this has to end a running task. The fixture's
  // destructor calls it once more, which it must bear.
  CRequestManager::DestroyInstance();
  testing_support::DrainMessages();
  EXPECT_TRUE(log_.messages.empty());
}

}  // namespace
}  // namespace vemla
