/*
 * Drives the picture-based controls with simulated pen events and checks both the pixels they
 * paint and the messages their host receives. Controls listed in host_.controls are drawn by
 * host_.Paint(), and the tests compare that image with an earlier one or read single pixels from
 * it. The button posts its command, so the message queue must be drained before counting, while
 * the verification picture sends its tap message, which can be counted at once.
 */
#include <gtest/gtest.h>

#include "client/ui/skin_button.h"
#include "client/ui/skin_files.h"
#include "client/ui/skin_image.h"
#include "client/ui/ui_messages.h"
#include "platform/core/message_loop.h"
#include "tests/client/ui/host_window.h"
#include "tests/support/messages.h"
#include "tests/support/png_bytes.h"

namespace vemla {
namespace {

using platform::Image;
using platform::Rgb;
using testing::At;
using testing::HostWindow;

/// A PNG of one colour.
platform::Bytes Png(Color color, Size size = {8, 8}) {
  const platform::Bytes bytes = testing_support::PngBytes(Canvas(size, color).ToImage());
  EXPECT_FALSE(bytes.empty());
  return bytes;
}

class PictureControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    button_.Create(host_);
    button_.SetCopyBackground(true);
    InitSkinButton(button_, 4, SkinFile(u"BtnBackNormal.png"), SkinFile(u"BtnBackSel.png"));
    // The rectangle is 87 by 52, the same as the size the button reports for its picture. normal_
    // is painted last, once everything is set, because later paints are compared with it.
    button_.SetRect({20, 5, 107, 57});
    host_.controls = {&button_};
    normal_ = host_.Paint();
  }

  // A posted command reaches host_ only when the queue runs, so draining comes before counting;
  // without it a correct tap would count as 0.
  int Commands() {
    testing_support::DrainMessages();
    return host_.Count(WM_SKIN_COMMAND);
  }

  testing_support::HeadlessScreen screen_;
  HostWindow host_;
  CSkinButton button_;
  Image normal_;
};

TEST_F(PictureControlsTest, AButtonPostsItsIdForATapInsideIt) {
  EXPECT_EQ(button_.GetImageSize(), (Size{87, 52}));
  EXPECT_NE(normal_.PixelAt({60, 30}), HostWindow::kGround);
  button_.OnPenDown(At(30, 10));
  EXPECT_NE(host_.Paint(), normal_) << "pressed";
  // The pen may move between down and up: (100, 50) is still inside the right edge 107 and the
  // bottom edge 57, so this is a whole tap.
  button_.OnPenUp(At(100, 50));
  EXPECT_EQ(host_.Paint(), normal_);
  ASSERT_EQ(Commands(), 1);
  EXPECT_EQ(host_.messages[0].value, 4);
}

// Covers taps with one end outside the rectangle, a disabled button and a hidden one. The single
// count at the end must be 0 for all of them together.
TEST_F(PictureControlsTest, AButtonPostsNothingWithoutAWholeTapOrWhenItMayNot) {
  button_.OnPenDown(At(30, 10));
  button_.OnPenUp(At(200, 10));
  EXPECT_EQ(host_.Paint(), normal_) << "a pen lifted outside restores the look";
  button_.OnPenDown(At(200, 10));
  button_.OnPenUp(At(30, 10));

  button_.SetState(ElementState::Disabled);
  EXPECT_EQ(host_.Paint(), normal_) << "no disabled picture: the normal one";
  button_.OnPenDown(At(30, 10));
  button_.OnPenUp(At(30, 10));
  EXPECT_EQ(button_.GetState(), ElementState::Disabled);

  button_.SetState(ElementState::Normal);
  button_.SetVisible(false);
  EXPECT_EQ(host_.Paint().PixelAt({60, 30}), HostWindow::kGround);
  button_.OnPenDown(At(30, 10));
  button_.OnPenUp(At(30, 10));
  EXPECT_EQ(Commands(), 0);
}

TEST_F(PictureControlsTest, AButtonWithoutPicturesIsUnseenButAnswers) {
  CSkinButton bare;
  bare.Create(host_);
  InitSkinButton(bare, 9, SkinFile(u"Missing.png"), {});
  bare.SetRect({0, 0, 10, 10});
  host_.controls = {&bare};
  EXPECT_EQ(host_.Paint().PixelAt({5, 5}), HostWindow::kGround);
  // The hit test goes by the rectangle and not by a loaded picture, so (5, 5) in a 10 by 10 button
  // still posts.
  bare.OnPenDown(At(5, 5));
  bare.OnPenUp(At(5, 5));
  EXPECT_EQ(Commands(), 1);
}

TEST_F(PictureControlsTest, NoPathKeepsAPictureAndAMissingFileEmptiesIt) {
  // Both calls return -1 but differ in effect: an empty path leaves the loaded picture alone,
  // while a path that cannot be loaded drops it. The return value alone does not tell whether the
  // old picture is still there.
  EXPECT_EQ(button_.SetNormalImage({}), -1);
  EXPECT_EQ(host_.Paint(), normal_);
  EXPECT_EQ(button_.SetNormalImage(SkinFile(u"Missing.png")), -1);
  EXPECT_NE(host_.Paint(), normal_);
}

TEST_F(PictureControlsTest, ALaterPictureIsDrawnOverTheFirst) {
  CSkinImage image;
  image.Create(host_);
  image.SetRect({0, 0, 16, 16});
  ASSERT_EQ(image.SetImageFromBuffer(Png(Rgb(0xFF0000)), {16, 16}), 0);
  EXPECT_EQ(image.GetImageSize(), (Size{8, 8}));
  host_.controls = {&image};
  // The picture is 8 by 8, so its own pixels would end at 7; (15, 15) is red only through scaling.
  EXPECT_EQ(host_.Paint().PixelAt({15, 15}), Rgb(0xFF0000)) << "stretched to the rectangle";

  ASSERT_EQ(image.SetImageFromBuffer(Png(Rgb(0x00FF00).WithAlpha(0x80)), {16, 16}), 0);
  // Alpha 0x80 is about one half, so full green over full red leaves roughly 0x7F of each. The
  // bound 0x60 leaves room for rounding in the blend.
  const Color mixed = host_.Paint().PixelAt({4, 4});
  EXPECT_GT(mixed.argb >> 16 & 0xFF, 0x60u) << "the old picture shows through";
  EXPECT_GT(mixed.argb >> 8 & 0xFF, 0x60u);
  EXPECT_EQ(image.SetImageFromBuffer({}, {16, 16}), -1);
  EXPECT_EQ(image.SetImage(SkinFile(u"Missing.png")), -1);
}

TEST_F(PictureControlsTest, TheVerificationPictureBlanksWhenTapped) {
  CBufferPicture picture;
  picture.Create(host_);
  picture.SetRect({0, 0, 16, 16});
  host_.controls = {&picture};
  EXPECT_EQ(picture.SetImageData({}), -1);
  EXPECT_EQ(host_.Paint().PixelAt({4, 4}), platform::kWhite);
  ASSERT_EQ(picture.SetImageData(Png(Rgb(0x0000FF))), 0);
  EXPECT_EQ(host_.Paint().PixelAt({4, 4}), Rgb(0x0000FF));
  EXPECT_EQ(picture.SetImageData({}), -1);
  EXPECT_EQ(host_.Paint().PixelAt({4, 4}), Rgb(0x0000FF)) << "no bytes change nothing";
  // Bytes that do not decode return -1 just as empty ones do, but they also blank the picture.
  const platform::Bytes garbage(64, 0x5A);
  EXPECT_EQ(picture.SetImageData(garbage), -1);
  EXPECT_EQ(host_.Paint().PixelAt({4, 4}), platform::kWhite) << "the old code is of no use";
  picture.SetImageData(Png(Rgb(0x0000FF)));

  picture.OnPenDown(At(4, 4));
  picture.OnPenUp(At(40, 40));
  EXPECT_EQ(host_.Paint().PixelAt({4, 4}), platform::kWhite) << "blank, and nothing sent";
  EXPECT_TRUE(host_.messages.empty());

  picture.SetImageData(Png(Rgb(0x0000FF)));
  // The handler runs inside OnPenUp, while the message is being sent, so its paint proves that the
  // picture is blanked before the host hears of the tap.
  host_.handler = [&](const platform::Message&) {
    EXPECT_EQ(host_.Paint().PixelAt({4, 4}), platform::kWhite);
  };
  picture.OnPenDown(At(4, 4));
  picture.OnPenUp(At(5, 5));
  EXPECT_EQ(host_.Count(WM_AUTHCODE_TAP), 1) << "sent, not posted";
}

TEST_F(PictureControlsTest, AColourBoxFillsItsRectangle) {
  CColorBox box;
  box.SetRect({2, 2, 4, 4});
  box.SetColor(Rgb(0x123456));
  host_.controls = {&box};
  // Right and bottom edges are exclusive: {2, 2, 4, 4} covers the pixels 2 and 3 in each
  // direction, and (4, 4) is already outside.
  EXPECT_EQ(host_.Paint().PixelAt({3, 3}), Rgb(0x123456));
  EXPECT_EQ(host_.Paint().PixelAt({4, 4}), HostWindow::kGround);
}

}  // namespace
}  // namespace vemla
