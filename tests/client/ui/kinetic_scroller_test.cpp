#include "client/ui/kinetic_scroller.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "tests/support/messages.h"

namespace vemla {
namespace {

platform::PenEvent Pen(int y, int milliseconds) {
  return {{0, y}, std::chrono::milliseconds(milliseconds)};
}

/// Keeps the offset after every step and counts the rests.
class Recorder final : public ScrollClient {
 public:
  void OnScrolled() override { offsets.push_back(scroller->offset()); }
  void OnSettled() override { ++settled; }
  void OnReleasedPastEnd() override { ++past_end; }

  /// How far each step moved the content.
  std::vector<int> Steps(int from) const {
    std::vector<int> steps;
    for (int offset : offsets) steps.push_back(std::abs(offset - std::exchange(from, offset)));
    return steps;
  }

  KineticScroller* scroller = nullptr;
  std::vector<int> offsets;
  int settled = 0;
  int past_end = 0;
};

class KineticScrollerTest : public ::testing::Test {
 protected:
  KineticScrollerTest() {
    client_.scroller = &scroller_;
    scroller_.SetExtents(1000, 300);
  }

  /// Presses, drags to `offset`, and releases there at `milliseconds`.
  void PullTo(int offset, int milliseconds = 100) {
    scroller_.Press(Pen(400, 0));
    ASSERT_TRUE(scroller_.Follow(Pen(400 - offset, milliseconds / 2), true));
    client_.offsets.clear();
    scroller_.Lift(Pen(400 - offset, milliseconds));
  }

  void AwaitRest() {
    ASSERT_TRUE(testing_support::Eventually([&] { return !scroller_.flinging(); }));
  }

  Recorder client_;
  KineticScroller scroller_{client_, {}};
};

TEST_F(KineticScrollerTest, ContentThatFitsFollowsNoPen) {
  scroller_.SetOffset(40);
  scroller_.SetExtents(300, 300);
  EXPECT_FALSE(scroller_.scrollable());
  EXPECT_EQ(scroller_.offset(), 0);
  scroller_.Press(Pen(400, 0));
  EXPECT_FALSE(scroller_.pressed());
}

TEST_F(KineticScrollerTest, ThePullPastTheStartSpringsBackToExactlyZero) {
  struct Case {
    int pull;
    std::vector<int> steps;
  };
  // From 100: a tenth, slowing to 5, then 4 a step until the last, which stops at 0.
  std::vector<int> from_100 = {10, 9, 8, 7, 6, 5};
  from_100.insert(from_100.end(), 13, 4);
  from_100.push_back(3);
  const Case cases[] = {
      {200, {20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5}},
      {100, from_100},
      {30, std::vector<int>(10, 3)},
  };
  for (const Case& c : cases) {
    client_.settled = 0;
    PullTo(-c.pull);
    AwaitRest();
    EXPECT_EQ(client_.Steps(-c.pull), c.steps) << c.pull;
    EXPECT_EQ(scroller_.offset(), 0);
    EXPECT_EQ(client_.settled, 1) << "the rest is reported once";
  }
}

TEST_F(KineticScrollerTest, ASmallPullSpringsBackAndAReleaseWithoutTimeDoesNotFling) {
  PullTo(-5);
  AwaitRest();
  EXPECT_EQ(client_.Steps(-5), (std::vector<int>(5, 1))) << "under a tenth, a pixel a step";
  EXPECT_EQ(scroller_.offset(), 0);
  EXPECT_EQ(client_.settled, 1);

  scroller_.SetOffset(500);
  scroller_.Press(Pen(400, 50));
  scroller_.Follow(Pen(300, 50), true);
  scroller_.Lift(Pen(300, 50));
  EXPECT_EQ(scroller_.velocity(), 0) << "released in the millisecond of the pen down";
  EXPECT_EQ(scroller_.offset(), 600);
  EXPECT_EQ(client_.settled, 2);
}

TEST_F(KineticScrollerTest, AFlingSlowsByAPixelAStepAndStopsAtAnEnd) {
  scroller_.SetOffset(200);
  scroller_.Press(Pen(400, 0));
  scroller_.Follow(Pen(350, 100), true);
  scroller_.Follow(Pen(300, 200), true);
  client_.offsets.clear();
  ASSERT_EQ(scroller_.Lift(Pen(300, 250)), KineticScroller::Release::Fling);
  EXPECT_EQ(scroller_.velocity(), -16) << "-100 pixels * 40 / 250 ms";
  AwaitRest();
  EXPECT_EQ(client_.Steps(300),
            (std::vector<int>{16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(scroller_.offset(), 436);

  // Toward the start, from 20 pixels before it: no bounce.
  scroller_.SetOffset(120);
  scroller_.Press(Pen(300, 1000));
  scroller_.Follow(Pen(400, 1050), true);
  scroller_.Lift(Pen(400, 1100));
  AwaitRest();
  EXPECT_EQ(scroller_.offset(), 0);
}

TEST_F(KineticScrollerTest, PastTheEndTheReleaseIsReportedAndSpringsBackEvenWithoutTime) {
  for (const int milliseconds : {0, 30}) {
    SCOPED_TRACE(milliseconds);
    client_.past_end = 0;
    scroller_.SetOffset(700);
    scroller_.Press(Pen(400, 0));
    scroller_.Follow(Pen(300, milliseconds / 2), true);
    client_.offsets.clear();
    scroller_.Lift(Pen(300, milliseconds));
    EXPECT_EQ(client_.past_end, 1);
    AwaitRest();
    EXPECT_EQ(scroller_.offset(), 700) << "back at the end, exactly";
  }
}

TEST_F(KineticScrollerTest, TheGestureIsADragOnceThePenHasMovedFivePixels) {
  scroller_.Press(Pen(400, 0));
  scroller_.Follow(Pen(403, 100), true);
  EXPECT_EQ(scroller_.gesture(), Gesture::Tap);
  EXPECT_EQ(scroller_.offset(), -3) << "the content follows small moves too";
  scroller_.Follow(Pen(402, 600), true);
  EXPECT_EQ(scroller_.gesture(), Gesture::Held);
  scroller_.Follow(Pen(395, 700), true);
  EXPECT_EQ(scroller_.gesture(), Gesture::Drag);
  scroller_.Follow(Pen(399, 800), true);
  EXPECT_EQ(scroller_.gesture(), Gesture::Drag) << "a drag stays one";

  scroller_.Press(Pen(400, 1000));
  scroller_.Follow(Pen(402, 1600), true);
  EXPECT_EQ(scroller_.Lift(Pen(402, 1700)), KineticScroller::Release::Tap);
  EXPECT_FALSE(scroller_.pressed());
}

TEST_F(KineticScrollerTest, LeavingTheViewEndsTheGesture) {
  scroller_.SetOffset(300);
  scroller_.Press(Pen(400, 0));
  scroller_.Follow(Pen(380, 20), true);
  EXPECT_FALSE(scroller_.Follow(Pen(10, 40), false));
  EXPECT_FALSE(scroller_.pressed());
  EXPECT_EQ(scroller_.velocity(), -390) << "(10 - 400) * 40 / 40 ms";
  EXPECT_EQ(scroller_.Lift(Pen(10, 60)), KineticScroller::Release::NotPressed);
  AwaitRest();
  EXPECT_EQ(scroller_.offset(), 700);
}

TEST_F(KineticScrollerTest, APenDownStopsTheMotionBeforeItsNextStep) {
  PullTo(-200);
  ASSERT_TRUE(testing_support::Eventually([&] { return client_.offsets.size() == 3; }));
  scroller_.Press(Pen(400, 5000));
  EXPECT_FALSE(scroller_.flinging());
  testing_support::DrainMessages();
  EXPECT_EQ(client_.offsets.size(), 3u);
  EXPECT_EQ(scroller_.offset(), -200 + 20 + 19 + 18);
  EXPECT_EQ(client_.settled, 0) << "a stopped motion doesn't come to rest by itself";
}

}  // namespace
}  // namespace vemla
