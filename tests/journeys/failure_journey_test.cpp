#include "client/net/picture_loaders.h"
#include "client/screens/pages/channel_page.h"
#include "client/screens/pages/video_list_pages.h"
#include "tests/journeys/shell_journey.h"
#include "tests/support/peak_memory.h"

namespace vemla::journeys {
namespace {

class NoServiceJourney : public ShellJourney {
 protected:
  NoServiceJourney() : ShellJourney(false) {}
};

TEST_F(NoServiceJourney, TheStartUpSignInTellsAndCloses) {
  std::u16string message;
  WhenMessage([&](std::u16string text) {
    message = std::move(text);
    Shoot("no_service");
    ClosePopup();
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(message, u"登录请求失败");
}

class FaultJourney : public ShellJourney {
 protected:
  /// The message that the featured list's reply brings; the page stays, and the client goes on.
  std::u16string FeaturedFailure(demo::Fault fault) {
    service_->Inject("/ih", std::move(fault));
    std::u16string message;
    WhenMessage([&](std::u16string text) {
      message = std::move(text);
      Shoot("fault");
      ClosePopup();
    });
    WhenPage(PageType::Featured, [&] { dialog_.CloseClient(); });
    EXPECT_EQ(Run(), 0);
    return message;
  }
};

TEST_F(FaultJourney, AServerErrorIsAFailedRequest) {
  EXPECT_EQ(FeaturedFailure(demo::Fault::Status(500)), u"请求失败");
}

TEST_F(FaultJourney, AGarbageReplyIsAFailedRequest) {
  EXPECT_EQ(FeaturedFailure(demo::Fault::Body("<html>not json</html>")), u"请求失败");
}

TEST_F(FaultJourney, ABusinessCodeThatKeptThePayloadIsAFailedRequest) {
  EXPECT_EQ(FeaturedFailure(demo::Fault::Body(R"({"sys_code": "0", "business_code": "7"})")),
            u"请求失败");
}

TEST_F(FaultJourney, SignInsThatTheServiceDemandsStopAfterThreeInARow) {
  EXPECT_EQ(FeaturedFailure(demo::Fault::Body(R"({"sys_code": "0", "business_code": "2"})")),
            u"登录请求失败");
  // The start-up sign-in and three demanded ones.
  EXPECT_EQ(service_->Requests("/signin_complex").size(), 4u);
}

/// Far below what bodies without end would take, far above what the client needs.
constexpr std::size_t kMostGrowth = 150u << 20;

TEST_F(FaultJourney, RepliesWithoutEndFailAndTheClientGoesOn) {
  testing_support::ResetPeakMemory();
  const std::size_t before = testing_support::PeakMemory();
  EXPECT_EQ(FeaturedFailure(demo::Fault::Endless()), u"请求失败");
  EXPECT_TRUE(testing_support::PeakGrewLessThan(before, kMostGrowth));
}

TEST_F(FaultJourney, ASignInWithoutEndFailsAndTheClientGoesOn) {
  testing_support::ResetPeakMemory();
  const std::size_t before = testing_support::PeakMemory();
  service_->Inject("/signin_complex", demo::Fault::Endless());
  std::u16string message;
  WhenMessage([&](std::u16string text) {
    message = std::move(text);
    ClosePopup();
  });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(message, u"登录请求失败");
  EXPECT_TRUE(testing_support::PeakGrewLessThan(before, kMostGrowth));
}

TEST_F(FaultJourney, PicturesWithoutEndLeaveTheirRowsWithoutOne) {
  testing_support::ResetPeakMemory();
  const std::size_t before = testing_support::PeakMemory();
  service_->Inject("/pictures/", demo::Fault::Endless());
  const auto requested = [&] { return service_->Requests("/pictures/").size(); };
  bool had_picture = true;
  // Two tries for each of the rows that a run loads.
  Step(
      "the pictures tried",
      [&] { return requested() >= CPictureLoader::kAttempts * CPictureLoader::kPositionsPerRun; },
      [&] {
        had_picture = Shown<CVideoListPages>()->rows().item(0).record()->HasPicture();
        dialog_.CloseClient();
      });
  EXPECT_EQ(Run(), 0);
  EXPECT_FALSE(had_picture);
  EXPECT_TRUE(testing_support::PeakGrewLessThan(before, kMostGrowth));
}

/// A reply of the video list that demands a new sign-in, as a service does whose session ran out.
class DemandedSignInJourney : public ShellJourney {
 protected:
  static demo::Fault Demand() {
    return demo::Fault::Body(R"({"sys_code": "0", "business_code": "2"})");
  }
  const CVideoBrowseList* Rows() const {
    const auto* page = Shown<CVideoListPages>();
    return page ? &page->rows() : nullptr;
  }
  int RowCount() const { return Rows() ? Rows()->GetCount() : 0; }
  /// The featured list shown, waiting for nothing.
  bool ListShown() const {
    return RowCount() > 0 && !Rows()->load_pending() && !platform::Screen::wait_cursor();
  }
};

TEST_F(DemandedSignInJourney, SignedOutAChannelsListComesAfterTheNewSignIn) {
  WhenPage(PageType::Featured, [] { Tap(kChannelsTab); });
  Step(
      "the channels",
      [&] { return Shown<CChannelPage>() && Shown<CChannelPage>()->tiles().GetCount() > 0; },
      [&] {
        service_->Inject("/column", Demand(), 1);
        Tap(Shown<CChannelPage>()->tiles().item(0).GetRect().center());
      });
  Step(
      "the channel's videos", [&] { return CurrentPage() == PageType::VideoList && ListShown(); },
      [&] { dialog_.CloseClient(); });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(service_->Requests("/signin_complex").size(), 2u);
  EXPECT_EQ(service_->Requests("/column").size(), 2u);
  EXPECT_TRUE(service_->Requests("/login").empty());
}

TEST_F(DemandedSignInJourney, ARememberedLoginComesBackBeforeTheListComesAgain) {
  RememberDemoLogin();
  service_->Inject("/ih", Demand(), 1);
  bool signed_in = false;
  Step(
      "the list", [&] { return ListShown(); },
      [&] {
        signed_in = CDataCenter::GetInstance().current_user.signed_in;
        dialog_.CloseClient();
      });
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(signed_in);
  EXPECT_EQ(service_->Requests("/signin_complex").size(), 2u);
  // The new session knows the account only after a login of its own.
  EXPECT_EQ(service_->Requests("/login").size(), 2u);
  EXPECT_EQ(service_->Requests("/ih").size(), 2u);
}

TEST_F(DemandedSignInJourney, ANewSignInThatFailsEndsTheListsWait) {
  int first_page = 0;
  std::u16string message;
  Step(
      "the list", [&] { return ListShown(); },
      [&] {
        first_page = RowCount();
        // The next page demands a sign-in, which then fails: a request is tried twice.
        service_->Inject("/ih", Demand(), 1);
        service_->Inject("/signin_complex", demo::Fault::Status(500), 2);
      });
  // Flings to the end and a pull past it, until the list waits for the next page: a pull after
  // that would be a request of the user's, which takes the new sign-in's place.
  for (int fling = 0; fling < 12; ++fling) {
    Then([this] {
      if (Rows()->load_pending() || service_->Requests("/ih").size() > 1) return;
      platform::robot::Drag({240, 640}, {240, 140}, std::chrono::milliseconds(80));
    });
  }
  WhenMessage([&](std::u16string text) {
    message = std::move(text);
    ClosePopup();
  });
  // The pictures that waited for the sign-in come once it has failed.
  Step(
      "the wait ended",
      [&] { return ListShown() && Rows()->item(RowCount() - 1).record()->HasPicture(); },
      [&] {
        Shoot("demanded_sign_in_failed");
        EXPECT_EQ(RowCount(), first_page);
        dialog_.CloseClient();
      });
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(message, u"登录请求失败");
  EXPECT_EQ(service_->Requests("/signin_complex").size(), 3u);
}

}  // namespace
}  // namespace vemla::journeys
