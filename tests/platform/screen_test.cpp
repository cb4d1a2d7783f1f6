/*
 * Drives windows on a headless screen with simulated pen, key and button input, and checks the
 * events they note and the pixels they show. A Probe runs modally and posts its script when it
 * opens, so the script runs inside the dialog's own loop, and the dialog lasts until something
 * ends or cancels it. Robot input waits to be served, so a script calls Settle before it looks at
 * the outcome. Further tests cover edit boxes, the file dialog, fonts and image decoding.
 */
#include "platform/gui/screen.h"

#include <gmock/gmock.h>

#include "platform/core/file.h"
#include "platform/core/format.h"
#include "platform/core/paths.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/edit_box.h"
#include "platform/gui/robot.h"
#include "tests/support/headless_screen.h"
#include "tests/support/messages.h"
#include "tests/support/png_bytes.h"
#include "tests/support/scratch_home.h"

namespace platform {
namespace {

using testing::ElementsAre;
using testing_support::Eventually;
using Events = std::vector<std::u16string>;

constexpr Color kRed = Rgb(0xFF0000);
constexpr Color kBlue = Rgb(0x0000FF);
constexpr Color kGreen = Rgb(0x00FF00);

/// Runs a script while it is open, and notes what happens to it.
class Probe : public Window {
 public:
  explicit Probe(Color color = kRed) : color_(color) {}

  // Blocks until the dialog ends. The script is kept in a member because OnOpen can post it only
  // once the dialog is opening.
  int Run(Work script) {
    script_ = std::move(script);
    return RunModal();
  }

  Events events;

 private:
  // Posted rather than called, so that the script runs from the modal loop and may open or end
  // dialogs there.
  void OnOpen() override { PostToUiThread(script_); }
  void OnPaint(Canvas& canvas) override { canvas.Fill(ClientRect(), color_); }
  // Only a red probe has the button, so a tap on its place while the blue popup is open leaves no
  // event.
  bool HasOkButton() const override { return color_ == kRed; }
  void OnMessage(const Message& message) override { Note(u"message %d", message.id); }
  void OnPenDown(const PenEvent& pen) override { Note(u"down %d,%d", pen.point.x, pen.point.y); }
  void OnPenUp(const PenEvent& pen) override { Note(u"up %d,%d", pen.point.x, pen.point.y); }
  void OnPenCancel() override { Note(u"cancel"); }
  void OnKey(Key key) override { Note(key == Key::Enter ? u"enter" : u"escape"); }
  void OnOkButton() override { Note(u"ok"); }
  void OnQuit() override { Note(u"quit"); }

  void Note(const char16_t* pattern, auto... numbers) {
    events.push_back(Format(pattern, numbers...));
  }

  Color color_;
  Work script_;
};

// A fatal assertion leaves only this function: the failure is recorded, but the calling script
// goes on.
void Settle() {
  ASSERT_TRUE(Eventually([] { return !robot::InputPending(); }));
}

class ScreenTest : public testing::Test {
 protected:
  /// Runs the script inside the main dialog.
  void InDialog(const Work& script) {
    // A fatal assertion in the script returns from the script alone, so EndModal is still reached
    // and Run can return.
    main.Run([&] {
      script();
      main.EndModal(0);
    });
  }

  testing_support::HeadlessScreen screen;
  Probe main;
  Probe popup{kBlue};
};

TEST_F(ScreenTest, ThePenBelongsToTheWindowItWentDownOn) {
  InDialog([&] {
    // The window starts at y 52, so 62 becomes 10 in its own coordinates. The release at 26 lies
    // above the window, at 26 - 52 = -26, and still goes to the window where the pen went down.
    robot::PenDown({10, 62});
    robot::PenUp({430, 26});
    robot::TapOkButton();
    Settle();
  });
  EXPECT_THAT(main.events, ElementsAre(u"down 10,10", u"up 430,-26", u"ok"));
}

TEST_F(ScreenTest, ANestedDialogTakesTheInputWhileMessagesStillFlow) {
  InDialog([&] {
    // The pen is still down on main when the popup opens, so main gets a cancel. The later release
    // at 1,53 then reaches neither window, and only the whole tap at 2,54 counts for the popup.
    robot::PenDown({1, 53});
    Settle();
    const int result = popup.Run([&] {
      main.mailbox().Post({7});
      robot::PenUp({1, 53});
      robot::Tap({2, 54});
      robot::TapOkButton();
      Settle();
      EXPECT_EQ(robot::Screenshot().PixelAt({240, 400}), kBlue);
      popup.EndModal(5);
    });
    EXPECT_EQ(result, 5);
    EXPECT_EQ(robot::Screenshot().PixelAt({240, 400}), kRed);
  });
  EXPECT_THAT(main.events, ElementsAre(u"down 1,1", u"cancel", u"message 7"));
  EXPECT_THAT(popup.events, ElementsAre(u"down 2,2", u"up 2,2"));
}

TEST_F(ScreenTest, ANoticeFloatsOverItsDialogButUnderTheDialogsOpenedAfterIt) {
  // A green box in the middle of the screen that takes the pen and the keys.
  class Notice : public Probe {
   public:
    Notice() : Probe(kGreen) {}

   private:
    // The box is 80 by 40 in screen coordinates and covers the point 240,400 that the screenshots
    // sample.
    Rect Place(Size) const override { return {200, 380, 280, 420}; }
  };
  Notice notice;
  InDialog([&] {
    notice.Show();
    Settle();
    EXPECT_EQ(robot::Screenshot().PixelAt({240, 400}), kGreen);
    popup.Run([&] {
      // The popup lies over the notice, so it gets the key and the tap, the latter at 400 - 52 =
      // 348 in its own coordinates.
      robot::Tap({240, 400});
      robot::Press(Key::Escape);
      Settle();
      EXPECT_EQ(robot::Screenshot().PixelAt({240, 400}), kBlue);
      popup.EndModal(0);
    });
    Settle();
    EXPECT_EQ(robot::Screenshot().PixelAt({240, 400}), kGreen);
    // With the popup gone the keys go to the notice again, not to main, although main is the
    // dialog that runs.
    robot::Press(Key::Enter);
    Settle();
  });
  EXPECT_THAT(popup.events, ElementsAre(u"down 240,348", u"up 240,348", u"escape"));
  EXPECT_THAT(notice.events, ElementsAre(u"enter"));
}

TEST_F(ScreenTest, ThePenIsServedAmidAFloodOfMessages) {
  InDialog([&] {
    Work flood = [&] {
      // Posts itself again until both pen events are noted, so posted work is waiting all the
      // while the tap has to be served.
      if (main.events.size() < 2) PostToUiThread(flood);
    };
    flood();
    robot::Tap({1, 53});
    Settle();
    // Runs what is left of the flood before the script returns and the local work it refers to is
    // gone.
    testing_support::DrainMessages();
  });
  EXPECT_THAT(main.events, ElementsAre(u"down 1,1", u"up 1,1"));
}

TEST_F(ScreenTest, TheCloseButtonEndsEveryDialogFromTheTop) {
  const int result = main.Run([&] {
    EXPECT_EQ(popup.Run(robot::CloseDesktopWindow), Window::kCancelled);
    // The popup has quit, but main hears of it only when its own script has returned, so it has
    // noted nothing yet.
    EXPECT_THAT(main.events, ElementsAre());
    // A dialog opened during the quit is cancelled at once, and its script must not run.
    EXPECT_EQ(Probe().Run([] { FAIL() << "opened while quitting"; }), Window::kCancelled);
  });
  EXPECT_EQ(result, Window::kCancelled);
  EXPECT_THAT(popup.events, ElementsAre(u"quit"));
  EXPECT_THAT(main.events, ElementsAre(u"quit"));
}

TEST_F(ScreenTest, EndingADialogEndsThoseAboveIt) {
  // Main is ended while the popup's Run is still on the stack, so the popup has to quit before
  // main.Run can return the 3.
  EXPECT_EQ(main.Run([&] { popup.Run([&] { main.EndModal(3); }); }), 3);
  EXPECT_THAT(popup.events, ElementsAre(u"quit"));
}

TEST_F(ScreenTest, TurningTheScreenPlacesTheWindowsAgain) {
  InDialog([&] {
    Screen::SetOrientation(Orientation::Turned);
    // Turned, the screen is 800 by 480. The window keeps its top at 52 and fills the rest, and as
    // right and bottom are exclusive its last pixel is 799,479.
    EXPECT_EQ(main.frame(), (Rect{0, 52, 800, 480}));
    EXPECT_EQ(robot::Screenshot().PixelAt({799, 479}), kRed);
  });
}

TEST_F(ScreenTest, EditBoxesTakeChineseEnforceDigitsAndPassEnterOn) {
  // Each case gives the kind, what is typed and what is kept. The box starts with the text 0, so
  // 138 instead of 0138 shows that typing replaces the old text, and the refused x leaves the box
  // empty.
  const std::tuple<EditBox::Kind, const char16_t*, const char16_t*> cases[] = {
      {EditBox::Kind::Text, u"栗舟 1", u"栗舟 1"},
      {EditBox::Kind::Password, u"secret", u"secret"},
      {EditBox::Kind::Digits, u"138", u"138"},
      {EditBox::Kind::Digits, u"x", u""}};
  InDialog([&] {
    for (const auto& [kind, typed, kept] : cases) {
      EditBox box(kind, {.height = 24}, u"0");
      box.Place({0, 52, 480, 200});
      box.SetVisible(true);
      robot::Type(typed);
      // The box passes Enter on to the dialog, so main notes one enter for each of the four cases.
      robot::Press(Key::Enter);
      Settle();
      EXPECT_EQ(box.text(), kept);
    }
  });
  EXPECT_EQ(main.events, Events(std::size(cases), u"enter"));
}

TEST_F(ScreenTest, APasswordShowsOnlyItsLength) {
  const auto picture = [](const char16_t* password) {
    EditBox box(EditBox::Kind::Password, {.height = 24}, password);
    box.Place({0, 0, 200, 50});
    return box.Picture();
  };
  EXPECT_EQ(picture(u"abc"), picture(u"xyz"));
  EXPECT_NE(picture(u"abc"), picture(u"abcd"));
}

TEST_F(ScreenTest, TheFileDialogOpensInTheFolderAndGivesTheChosenFileOrNone) {
  const testing_support::ScratchHome home;
  const auto documents = HostPath(kDocumentsFolder);
  ASSERT_TRUE(documents);
  std::filesystem::create_directories(*documents);
  // A name without a dot, as a camera may give it, is one of all the files.
  const std::filesystem::path file = *documents / "视频";
  ASSERT_TRUE(WriteFileAtomically(file, {}));
  InDialog([&] {
    // PickFile blocks until the dialog is answered, so the checks and the answer are posted
    // beforehand and run while it waits.
    PostToUiThread([&] {
      // The view may be missing or its list still empty at first, so wait for a listed file before
      // reading the view.
      ASSERT_TRUE(Eventually([] {
        const auto view = robot::ShownFileDialog();
        return view && !view->choosable.empty();
      }));
      const auto view = robot::ShownFileDialog();
      // Both paths are made canonical, so a link or another spelling of the same folder makes no
      // difference.
      EXPECT_EQ(std::filesystem::weakly_canonical(view->folder),
                std::filesystem::weakly_canonical(*documents));
      EXPECT_EQ(view->filter, u"All Files (*.*)");
      EXPECT_THAT(view->choosable, ElementsAre(u"视频"));
      EXPECT_TRUE(robot::AnswerFileDialog(file));
    });
    EXPECT_EQ(PickFile(u"选择视频", u"All Files (*.*)", kDocumentsFolder), file.u16string());
    PostToUiThread([] { EXPECT_TRUE(robot::AnswerFileDialog(std::nullopt)); });
    EXPECT_EQ(PickFile(u"选择视频", u"All Files (*.*)", kDocumentsFolder), std::nullopt);
  });
}

TEST_F(ScreenTest, GlyphsStayInsideTheirLine) {
  for (const int weight : {Font::kRegular, Font::kBold, Font::kHeavy}) {
    for (const int height : {18, 20, 22, 24, 26, 32}) {
      // The canvas is three lines high and the leading line break puts the text on the middle one,
      // which leaves a blank line on either side to catch stray strokes.
      Canvas canvas({400, 3 * height}, kBlack);
      const Rect all = canvas.visible();
      canvas.DrawText(u"\n栗舟囊gjTf|(", all, {{height, weight}});
      // Makes sure that something was drawn, or the check for a blank canvas below would pass for
      // nothing.
      EXPECT_NE(canvas.ToImage(), Canvas(all.size(), kBlack).ToImage());
      // Blacks out the text's own line, rows 18 to 35 for a height of 18. Whatever remains has
      // left the line.
      canvas.Fill({0, height, 400, 2 * height}, kBlack);
      EXPECT_EQ(canvas.ToImage(), Canvas(all.size(), kBlack).ToImage()) << height << " " << weight;
    }
  }
}

// Nearly every text is bold, and the titles heavier still: each weight has strokes of its own.
TEST_F(ScreenTest, EachWeightIsHeavierThanTheOneBelow) {
  // Adds up the lowest colour byte of each pixel: black gives 0, white 255 and a grey edge
  // something between, so the sum grows with the area of the strokes.
  const auto ink = [](int weight) {
    Canvas canvas({200, 22}, kBlack);
    canvas.DrawText(u"栗舟视频", canvas.visible(), {{22, weight}, kWhite});
    const Image drawn = canvas.ToImage();
    int sum = 0;
    for (int y = 0; y < 22; ++y) {
      for (int x = 0; x < 200; ++x) sum += drawn.PixelAt({x, y}).argb & 0xFF;
    }
    return sum;
  };
  const int regular = ink(Font::kRegular);
  const int bold = ink(Font::kBold);
  // Bold needs over 1.25 times the ink of regular, and heavy over 1.05 times that of bold, so a
  // weight drawn like the one below it fails.
  EXPECT_GT(bold, regular * 5 / 4);
  EXPECT_GT(ink(Font::kHeavy), bold * 21 / 20);
  EXPECT_GT(Font({22, Font::kBold}).Width(u"Vemla 栗舟"), Font({22}).Width(u"Vemla 栗舟"));
}

TEST_F(ScreenTest, FittingLengthAgreesWithWidth) {
  const Font font{.height = 22};
  const std::u16string text = u"栗舟 video 😀 栗舟栗舟栗舟栗舟栗舟栗舟栗舟栗舟栗舟栗舟栗舟栗舟";
  // Lengths count UTF-16 units. Nine come before the emoji and it takes two, so 11 ends right
  // after it. The width of a prefix must give back exactly that prefix.
  for (const std::size_t length : {0u, 2u, 11u, 16u, 33u, 36u}) {
    EXPECT_EQ(font.FittingLength(text, font.Width(text.substr(0, length))), length);
  }
}

TEST_F(ScreenTest, ImagesKeepTheirAlphaAndGarbageIsNoImage) {
  const testing_support::ScratchHome home;
  ASSERT_TRUE(Canvas({2, 2}, kWhite.WithAlpha(0x80)).ToImage().SavePng(home.path() / "a.png"));
  Canvas canvas({4, 4}, kBlack);
  canvas.Draw(Image::Load(home.path() / "a.png"), Point{2, 2});
  // White at alpha 0x80 over black leaves 0x80 in each channel. The 2 by 2 picture covers 2,2 to
  // 3,3, so 1,1 stays black.
  EXPECT_EQ(canvas.ToImage().PixelAt({3, 3}), Rgb(0x808080));
  EXPECT_EQ(canvas.ToImage().PixelAt({1, 1}), kBlack);
  EXPECT_FALSE(Image::Decode(AsBytes("\x89PNG garbage")));
}

TEST_F(ScreenTest, PicturesAreDecodedNoLargerThanShownAndHugeOnesNotAtAll) {
  struct Case {
    Size picture;
    Size shown;
    Size decoded;  ///< 0 by 0: refused.
  };
  // The limit lies between 4096 x 4096 = 16,777,216 pixels, which are decoded, and 4100 x 4100 =
  // 16,810,000, which are not. A side of 9000 is refused although the picture has only 72,000
  // pixels. The shown size is taken without keeping the proportions, a smaller picture is not
  // enlarged, and an empty shown size means no scaling.
  const Case cases[] = {
      {{4096, 4096}, {120, 90}, {120, 90}},
      {{4096, 64}, {120, 90}, {120, 90}},
      {{8, 8}, {120, 90}, {8, 8}},
      {{300, 200}, {}, {300, 200}},
      // More pixels than any screen could use, or a side beyond any, are refused unread.
      {{4100, 4100}, {120, 90}, {}},
      {{9000, 8}, {120, 90}, {}},
  };
  for (const auto& c : cases) {
    const auto bytes = testing_support::PngBytes(Canvas(c.picture, Rgb(0x336699)).ToImage());
    ASSERT_FALSE(bytes.empty());
    const Image decoded = Image::Decode(bytes, c.shown);
    EXPECT_EQ(decoded.size(), c.decoded) << c.picture.width << "x" << c.picture.height;
    if (decoded) {
      // A single flat colour survives scaling unchanged, so the first pixel can be compared
      // exactly.
      EXPECT_EQ(decoded.PixelAt({0, 0}), Rgb(0x336699));
    }
  }
}

}  // namespace
}  // namespace platform
