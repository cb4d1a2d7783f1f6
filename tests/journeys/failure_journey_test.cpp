#include "tests/journeys/shell_journey.h"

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

}  // namespace
}  // namespace vemla::journeys
