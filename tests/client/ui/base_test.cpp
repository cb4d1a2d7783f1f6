/*
 * Checks the building blocks of the interface: the off-screen canvas, the life cycle and hit test
 * of a control, the passing of pen events to child controls, and the navigation bar. Most tests
 * call the controls directly and look at their state or at a picture that the host window paints
 * of them; one shows the window and taps it through the robot. The host collects the messages that
 * controls send, and its handler lets a test act in the middle of sending.
 */
#include <gtest/gtest.h>

#include "client/ui/child_controls.h"
#include "client/ui/mem_canvas.h"
#include "client/ui/nav_bar.h"
#include "client/ui/skin_files.h"
#include "client/ui/skin_page.h"
#include "client/ui/ui_messages.h"
#include "platform/gui/robot.h"
#include "tests/client/ui/host_window.h"
#include "tests/support/messages.h"

namespace vemla {
namespace {

using testing::At;
using testing::HostWindow;

class BaseTest : public ::testing::Test {
 protected:
  testing_support::HeadlessScreen screen_;
  HostWindow host_;
};

/// Remembers what reached it.
class Probe : public CSkinCtrl {
 public:
  void OnPenDown(const PenEvent&) override { ++downs; }
  void OnPenMove(const PenEvent&) override { ++moves; }
  void OnPenUp(const PenEvent&) override { ++ups; }
  void Layout() override { ++layouts; }

  int downs = 0, moves = 0, ups = 0, layouts = 0;
};

TEST_F(BaseTest, CanvasIsCreatedOnlyWithASize) {
  CMemCanvas canvas;
  EXPECT_EQ(canvas.GetRect(), Rect());
  canvas.Free();
  EXPECT_FALSE(canvas.IsCreated());

  ASSERT_EQ(canvas.Create({30, 20}), CMemCanvas::kCreated);
  EXPECT_EQ(canvas.GetRect(), (Rect{0, 0, 30, 20}));
  for (Size empty : {Size{0, 20}, Size{30, 0}}) {
    // A size with either side zero is refused, and the canvas created before stays in use instead
    // of being freed first.
    EXPECT_EQ(canvas.Create(empty), CMemCanvas::kNoSize);
    EXPECT_EQ(canvas.GetRect(), (Rect{0, 0, 30, 20})) << "an empty size changes nothing";
  }
  canvas.Free();
  EXPECT_FALSE(canvas.IsCreated());
  EXPECT_EQ(canvas.GetRect(), Rect());
}

TEST_F(BaseTest, CanvasCopiesAPartStretched) {
  CMemCanvas source;
  source.Create({4, 4}, platform::kWhite);
  source.canvas()->Fill({0, 0, 2, 4}, platform::Rgb(0xFF0000));
  Canvas target({8, 8}, platform::kBlack);
  // The source is red in columns 0 and 1 and white in 2 and 3. This 2 by 2 part is all red, and
  // stretching it fourfold makes even the far corner at x = 7 red.
  source.CopyTo(target, {0, 0, 2, 2}, {0, 0, 8, 8});
  // Without a target rectangle the part lands at its own coordinates. It must come second, or the
  // stretched copy would cover it.
  source.CopyTo(target, {2, 2, 3, 3});
  const platform::Image copy = target.ToImage();
  EXPECT_EQ(copy.PixelAt({7, 0}), platform::Rgb(0xFF0000));
  EXPECT_EQ(copy.PixelAt({2, 2}), platform::kWhite);
}

TEST_F(BaseTest, ReleaseReturnsAnElementToItsFirstState) {
  Probe element;
  element.Create(host_);
  element.SetRect({1, 2, 3, 4});
  element.SetId(7);
  element.SetState(ElementState::Disabled);
  element.SetVisible(false);
  // Setting the id, the state or the visibility doesn't lay out again, so the count stays at one.
  EXPECT_EQ(element.layouts, 1) << "SetRect lays out";

  element.Release();
  EXPECT_EQ(element.host(), nullptr);
  EXPECT_EQ(element.GetRect(), Rect());
  EXPECT_EQ(element.GetId(), 0);
  EXPECT_EQ(element.GetState(), ElementState::Normal);
  EXPECT_TRUE(element.IsVisible());
  element.Redraw();  // without a host: nothing
}

TEST_F(BaseTest, HitTestHoldsTheLeftAndTopEdgesOnly) {
  CSkinCtrl element;
  element.SetRect({10, 20, 30, 40});
  EXPECT_TRUE(element.HitTest({10, 20}));
  // The last point inside: x = 30 and y = 40 belong to the neighbour, so two controls that share
  // an edge aren't both hit.
  EXPECT_TRUE(element.HitTest({29, 39}));
  EXPECT_FALSE(element.HitTest({30, 25}));
  EXPECT_FALSE(element.HitTest({15, 40}));
}

TEST_F(BaseTest, PagesAndPopupsForgetWhatTheyBorrowed) {
  // Declared before the page and the popup, which just point to it, so it outlives them both.
  CMemCanvas ground;
  CSkinPage page;
  page.SetBackground(&ground);
  EXPECT_EQ(page.GetHistoryPos(), 0);
  page.Release();
  EXPECT_EQ(page.background(), nullptr);

  CSkinPopup popup;
  popup.SetBackdrop(&ground);
  popup.Release();
  EXPECT_EQ(popup.backdrop(), nullptr);
}

TEST_F(BaseTest, PenDownGoesToTheFirstVisibleControlUnderIt) {
  Probe hidden, first, second, list;
  hidden.SetRect({0, 0, 100, 100});
  hidden.SetVisible(false);
  first.SetRect({0, 0, 100, 100});
  second.SetRect({0, 0, 100, 100});
  list.SetRect({0, 100, 100, 200});
  ChildControls children;
  // The order of adding is the order of precedence. The hidden probe is passed over, and the
  // second one gets nothing because the first covers the same place.
  for (Probe* probe : {&hidden, &first, &second}) children.Add(*probe);
  children.Add(list, ChildControls::Pen::Drags);

  children.PenDown(At(50, 50));
  children.PenMove(At(50, 150));
  children.PenUp(At(50, 150));
  EXPECT_EQ(hidden.downs + first.downs + second.downs + list.downs, 1);
  EXPECT_EQ(first.downs, 1);
  EXPECT_EQ(list.moves, 1) << "only controls that follow drags get the moves";
  EXPECT_EQ(first.moves, 0);
  // The pen-up goes to every child, even one that got no pen-down, so that a pressed control can
  // let go wherever the pen is lifted.
  for (Probe* probe : {&hidden, &first, &second, &list}) EXPECT_EQ(probe->ups, 1);
}

class NavBarTest : public BaseTest {
 protected:
  void SetUp() override {
    page_.Create(host_);
    FillPageNavBar(page_);
    // The width of 482 doesn't divide by five: 482 / 5 = 96 leaves 2 pixels over.
    page_.nav_bar().SetRect({0, 676, 482, 748});
    host_.controls = {&page_.nav_bar()};
  }

  CNavBar& bar() { return page_.nav_bar(); }

  CSkinPage page_;
};

TEST_F(NavBarTest, TabsShareTheWidthAndLeaveTheRemainder) {
  ASSERT_EQ(bar().GetCount(), 5u);
  // The last tab starts at 4 * 96 = 384 and ends at 480. The 2 pixels to its right belong to no
  // tab and keep the window's ground colour, as the next lines check.
  EXPECT_EQ(bar().item(4).GetRect(), (Rect{384, 676, 480, 748}));
  const platform::Image shown = host_.Paint({490, 748});
  EXPECT_EQ(shown.PixelAt({481, 700}), HostWindow::kGround);
  EXPECT_NE(shown.PixelAt({479, 700}), HostWindow::kGround);
}

TEST_F(NavBarTest, ATapOnATabSendsItsNumberAfterItIsRedrawn) {
  const platform::Image before = host_.Paint();
  // Runs while OnPenUp is still sending. The tab has to be back to normal and painted so by then,
  // because the receiver may replace the page.
  host_.handler = [&](const platform::Message&) {
    EXPECT_EQ(bar().item(2).GetState(), ElementState::Normal);
    EXPECT_EQ(host_.Paint(), before);
  };
  // 200 / 96 = 2, the third tab, which is the number expected in the message.
  bar().OnPenDown(At(200, 700));
  EXPECT_EQ(bar().item(2).GetState(), ElementState::Selected);
  EXPECT_NE(host_.Paint(), before) << "the pressed tab shows its selected picture";
  bar().OnPenUp(At(201, 701));
  ASSERT_EQ(host_.messages.size(), 1u);
  EXPECT_EQ(host_.messages[0].id, WM_NAV_TAB);
  EXPECT_EQ(host_.messages[0].value, 2);
}

TEST_F(NavBarTest, NothingIsSentForAPenLiftedElsewhereOrADisabledTab) {
  // Down on tab 0 and up on tab 1, which starts at x = 96: neither may count as tapped, and the
  // first has to lose its selected state.
  bar().OnPenDown(At(10, 700));
  bar().OnPenUp(At(110, 700));
  EXPECT_EQ(bar().item(0).GetState(), ElementState::Normal);
  EXPECT_EQ(bar().item(1).GetState(), ElementState::Normal);

  bar().item(3).SetState(ElementState::Disabled);
  bar().OnPenDown(At(300, 700));
  bar().OnPenUp(At(300, 700));
  EXPECT_EQ(bar().item(3).GetState(), ElementState::Disabled);
  EXPECT_TRUE(host_.messages.empty());
}

TEST_F(NavBarTest, TheBarMayGoWithThePageThatATabReplaces) {
  // Releasing the page removes the bar's items while the bar is still inside OnPenUp, so the bar
  // must not touch them once it has sent its message.
  host_.handler = [&](const platform::Message&) { page_.Release(); };
  bar().OnPenDown(At(20, 700));
  bar().OnPenUp(At(20, 700));
  EXPECT_EQ(host_.Count(WM_NAV_TAB), 1);
  EXPECT_EQ(bar().GetCount(), 0u);
}

TEST_F(NavBarTest, ATabTappedOnTheScreenTellsTheWindow) {
  host_.pen.Add(bar());
  host_.Show();
  // The middle of the last tab, 384 to 480 across and 676 to 748 down. The robot works in screen
  // coordinates, hence the title bar's height.
  platform::robot::Tap({432, 712 + platform::kTitleBarHeight});
  // The tap is queued and served by the loop, so the message doesn't arrive at once as it does
  // with direct calls.
  EXPECT_TRUE(testing_support::Eventually([&] { return host_.Count(WM_NAV_TAB) == 1; }));
  EXPECT_EQ(host_.messages.at(0).value, 4);
  EXPECT_EQ(platform::robot::Screenshot().PixelAt({432, 712 + platform::kTitleBarHeight}),
            host_.Paint().PixelAt({432, 712}));
}

TEST_F(NavBarTest, WithoutItsBackgroundTheBarDrawsNothing) {
  CNavBar bare;
  bare.Create(host_);
  EXPECT_EQ(bare.SetBkImage(SkinFile(u"Missing.png")), -1);
  bare.AddItem(SkinFile(u"NavItemNormal_0.png"), SkinFile(u"NavItemSel_0.png"), 0);
  bare.SetRect({0, 0, 96, 72});
  host_.controls = {&bare};
  // The tab has its own pictures and covers this point, 96 by 72 from the corner, yet a bar whose
  // background failed to load leaves it unpainted.
  EXPECT_EQ(host_.Paint().PixelAt({48, 36}), HostWindow::kGround);
}

}  // namespace
}  // namespace vemla
