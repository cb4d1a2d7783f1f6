// The client against the demo service, as a user would meet it.
#include <functional>

#include <gmock/gmock.h>

#include "client/model/data_center.h"
#include "client/net/picture_loaders.h"
#include "client/net/request_builders.h"
#include "client/net/request_manager.h"
#include "client/net/task_messages.h"
#include "demo/service.h"
#include "tests/client/net/net_fixture.h"
#include "tests/support/messages.h"
#include "tests/support/scratch_home.h"

namespace vemla {
namespace {

// Runs the client's own tasks against a demo service that lives as long as the test. The service
// is a member, so it is up before the constructor's body asks for its host. Destroying the model
// at the end keeps a session or a list from reaching the next test.
class AgainstTheDemo : public testing::Test {
 protected:
  AgainstTheDemo() { testing_support::UseService(service_.Host()); }
  ~AgainstTheDemo() override { CDataCenter::DestroyInstance(); }

  static CDataCenter& model() { return CDataCenter::GetInstance(); }

  // Returns once the task has ended and its messages are served, so the model can be checked on
  // the next line. The builder and the type have to belong together, since nothing here compares
  // them.
  void Ask(const std::function<void(CRequestInfo&)>& build, RequestType type) {
    CRequestInfo request;
    build(request);
    const auto task = CRequestManager::MakeTask(type);
    task->SetRequest(request);
    RunToEnd(*task);
  }

  // The member hides the free function of the same name, so the call has to be qualified.
  void RunToEnd(CBackgroundTask& task) { vemla::RunToEnd(task, log_); }

  testing_support::ScratchHome home_;
  demo::Service service_;
  testing_support::MessageLog log_;
};

// One visit from sign-in to search. Each step builds on what earlier ones left in the model or the
// service, so the steps can't be reordered freely.
TEST_F(AgainstTheDemo, SignsInBrowsesAndActsAsTheUser) {
  Ask(BuildSignInRequest, RequestType::SignIn);
  ASSERT_TRUE(model().identity.session.session_id);
  EXPECT_GT(model().columns.items.size(), 2);
  EXPECT_EQ(model().identity.outcome, CRequestOutcome());

  Ask([](auto& r) { BuildIndexRequest(r, 0); }, RequestType::Index);
  // A reference, so the checks after the second request see the same list grown: page 1 is added
  // to the 30 videos of page 0 and doesn't replace them.
  const auto& list = model().video_list;
  ASSERT_EQ(list.items.size(), 30);
  EXPECT_TRUE(list.paging.HasNextPage());
  Ask([](auto& r) { BuildIndexRequest(r, 1); }, RequestType::Index);
  EXPECT_GT(list.items.size(), 30);

  CVideoListThumbLoader thumbs;
  RunToEnd(thumbs);
  // Without a start index the loader begins at the first video, and it brings six pictures in a
  // run.
  EXPECT_EQ(log_.Count(WM_THUMB_DONE), 6);
  const auto& picture = list.items.GetItemAt(0)->picture;
  ASSERT_GE(picture.size(), 2u);
  // 0xFF 0xD8 are the first two bytes of a JPEG file, so this is a picture and not an error page.
  EXPECT_EQ(picture[0], 0xFF);
  EXPECT_EQ(picture[1], 0xD8);

  const auto video = list.items.GetItemAt(0);
  Ask(
      [&](auto& r) {
        BuildItemInfoRequest(r, video->item_id, video->origin, video->is_hd, {}, {});
      },
      RequestType::ItemInfo);
  const auto detail = model().video_detail.detail;
  EXPECT_EQ(detail->item_id, video->item_id);
  EXPECT_TRUE(detail->download_url);

  // The same comment is sent again after the login. Here it is refused, which shows that a session
  // from the sign-in isn't yet a logged-in user.
  Ask([&](auto& r) { BuildPutCommentRequest(r, detail->item_id, u"好看极了", 5); },
      RequestType::PutComment);
  EXPECT_EQ(model().action_result.outcome, (CRequestOutcome{OutcomeKind::Failure, u"未登录"}));

  Ask([](auto& r) { BuildLoginRequest(r, FromUtf8(demo::kDemoEmail), FromUtf8("wrong")); },
      RequestType::Login);
  EXPECT_EQ(model().login.outcome, (CRequestOutcome{OutcomeKind::Failure, u"密码错误"}));
  Ask(
      [](auto& r) {
        BuildLoginRequest(r, FromUtf8(demo::kDemoEmail), FromUtf8(demo::kDemoPassword));
      },
      RequestType::Login);
  EXPECT_TRUE(model().current_user.signed_in);

  Ask([&](auto& r) { BuildPutCommentRequest(r, detail->item_id, u"好看极了", 5); },
      RequestType::PutComment);
  Ask([&](auto& r) { BuildGetCommentRequest(r, detail->item_id, 0); }, RequestType::GetComment);
  ASSERT_FALSE(model().comments.items.empty());
  EXPECT_EQ(model().comments.items.GetItemAt(0)->content, u"好看极了");

  // The builder is given no video, yet the favorites below hold the one whose detail was loaded
  // above. The detail request therefore has to come first.
  Ask([](auto& r) { BuildItemActionRequest(r, RequestType::Dig); }, RequestType::Dig);
  EXPECT_EQ(model().action_result.outcome, CRequestOutcome());
  // The service remembers the first vote, so an identical request now fails with the service's own
  // text.
  Ask([](auto& r) { BuildItemActionRequest(r, RequestType::Dig); }, RequestType::Dig);
  EXPECT_EQ(model().action_result.outcome,
            (CRequestOutcome{OutcomeKind::Failure, u"你已经挖过啦！"}));
  Ask([](auto& r) { BuildItemActionRequest(r, RequestType::AddFavor); }, RequestType::AddFavor);
  Ask([](auto& r) { BuildMyFavorRequest(r, 0); }, RequestType::MyFavor);
  ASSERT_FALSE(model().favorites.items.empty());
  EXPECT_EQ(model().favorites.items.GetItemAt(0)->item_id, detail->item_id);

  // The builder adds nothing, as this request needs no parameters.
  Ask([](auto&) {}, RequestType::MySpace);
  EXPECT_EQ(model().my_space.user->email, FromUtf8(demo::kDemoEmail));
  // This task fills the picture of the user's record, so my_space has to be loaded before it runs.
  CPictureFetchTask portrait;
  RunToEnd(portrait);
  EXPECT_TRUE(model().my_space.user->HasPicture());

  Ask([&](auto& r) { BuildRelatedRequest(r, detail->item_id); }, RequestType::Related);
  EXPECT_EQ(log_.Count(WM_RELATED_DONE), 1);
  EXPECT_FALSE(model().related.items.empty());
  Ask([](auto& r) { BuildSearchRequest(r, u"江", 0); }, RequestType::Search);
  EXPECT_EQ(model().video_list.kind, VideoListKind::Search);
  EXPECT_GT(model().video_count.search_total, 0);
}

TEST_F(AgainstTheDemo, EndsEachFaultInTheStatusText) {
  Ask(BuildSignInRequest, RequestType::SignIn);
  Ask([](auto& r) { BuildColumnCateRequest(r); }, RequestType::ColumnCate);
  // The number of channels before the faults. A failed refresh has to leave the loaded list as it
  // is, so it is compared after each one.
  const auto channels = model().columns.items.size();
  ASSERT_GT(channels, 0);
  // Four ways to fail: a body that can't be parsed, an error status, an empty body and a reply
  // that breaks off. The user sees the same text for all of them.
  for (const auto& fault : {demo::Fault::Body("<html>"), demo::Fault::Status(503),
                            demo::Fault::Body(""), demo::Fault::Cut(20)}) {
    service_.Inject("/columncate", fault, 2);
    // Cleared in each round, so that the count below covers this request alone: one end message,
    // however the request failed.
    log_.messages.clear();
    Ask([](auto& r) { BuildColumnCateRequest(r); }, RequestType::ColumnCate);
    EXPECT_EQ(model().columns.outcome, (CRequestOutcome{OutcomeKind::Failure, u"请求失败"}));
    EXPECT_EQ(model().columns.items.size(), channels);
    EXPECT_EQ(log_.Count(WM_COLUMNS_DONE), 1);
  }
  // A channel icon that fails is not kept; the others come.
  service_.Inject("/pictures/", demo::Fault::Status(500), 2);
  CChannelIconLoader icons;
  RunToEnd(icons);
  // Both injected faults fall on one icon, on its first attempt and on the repeat, so exactly one
  // icon is missing.
  EXPECT_EQ(log_.Count(WM_CHANNEL_ICON_DONE), channels - 1);
}

}  // namespace
}  // namespace vemla
