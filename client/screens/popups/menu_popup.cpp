/*
 * Turns a popup type into a finished menu. FindMenu picks the row of kMenus, the popup keeps a
 * reference to it, and CreateContent and LayoutContent create and place that row's buttons.
 * Buttons and places are matched by index, so the order in a button array is the order on the
 * screen: left to right, and row by row in the grid.
 */
#include "client/screens/popups/menu_popup.h"

#include <algorithm>

namespace vemla {
namespace {

// kDelete, kPause, kPlay and kExit stand in several menus; naming them once gives each the same id
// and pictures everywhere.
constexpr MenuButton kDelete = {CMD_DELETE, {u"DeleteNormalBtn.png", u"DeleteSelBtn.png"}};
constexpr MenuButton kPause = {CMD_PAUSE, {u"PauseNormalBtn.png", u"PauseSelBtn.png"}};
constexpr MenuButton kPlay = {CMD_PLAY, {u"PlayNormalBtn.png", u"PlaySelBtn.png"}};
constexpr MenuButton kResumeDownload = {CMD_RESUME_DOWNLOAD,
                                        {u"DownloadNormalBtn.png", u"DownloadSelBtn.png"}};
constexpr MenuButton kResumeUpload = {CMD_RESUME_UPLOAD,
                                      {u"UploadNormalBtn.png", u"UploadSelBtn.png"}};
constexpr MenuButton kExit = {CMD_EXIT, {u"BtnExitNormal.png", u"BtnExitSel.png"}};

constexpr MenuButton kUserSpace[] = {
    {2, {u"MySpaceNormalBtn.png", u"MySpaceSelBtn.png"}},
    {3, {u"MyCollectNormalBtn.png", u"MyCollectSelBtn.png"}},
    {4, {u"MyUploadNormalBtn.png", u"MyUploadSelBtn.png"}},
    {5, {u"MySeenNormalBtn.png", u"MySeenSelBtn.png"}},
};
constexpr MenuButton kShare[] = {
    {6, {u"SmsNormalBtn.png", u"SmsSelBtn.png"}},
    {7, {u"EmailNormalBtn.png", u"EmailSelBtn.png"}},
};
constexpr MenuButton kExitQuestion[] = {
    kExit,
    {CMD_CANCEL, {u"BtnCancelNormal.png", u"BtnCancelSel.png"}},
};
constexpr MenuButton kUpload[] = {
    {9, {u"UploadNormalBtn.png", u"UploadSelBtn.png"}},
    {10, {u"UploadManagerNormalBtn.png", u"UploadManagerSelBtn.png"}},
};
constexpr MenuButton kYesNo[] = {
    {CMD_YES, {u"YesNormalBtn.png", u"YesSelBtn.png"}},
    {CMD_CANCEL, {u"NoNormalBtn.png", u"NoSelBtn.png"}},
};
constexpr MenuButton kDetail[] = {
    {CMD_DETAIL, {u"DetailNormalBtn.png", u"DetailSelBtn.png"}},
    kDelete,
};
constexpr MenuButton kDownloadManager = {
    11, {u"DownloadManagerNormalBtn.png", u"DownloadManagerSelBtn.png"}};
constexpr MenuButton kSettings = {CMD_SETTINGS, {u"ConfigNormalBtn.png", u"ConfigSelBtn.png"}};
constexpr MenuButton kMobileSite = {CMD_MOBILE_SITE, {u"MvemlaNormalBtn.png", u"MvemlaSelBtn.png"}};
constexpr MenuButton kAbout = {CMD_ABOUT, {u"AboutNormalBtn.png", u"AboutSelBtn.png"}};
constexpr MenuButton kOptions[] = {
    kDownloadManager,
    kSettings,
    kMobileSite,
    kAbout,
    {12, {u"LoginNormalBtn.png", u"LoginSelBtn.png"}},
    kExit,
};
// Differs from kOptions only in the fifth button, so the other five keep their places when the
// menus are swapped.
constexpr MenuButton kOptionsSignedIn[] = {
    kDownloadManager,
    kSettings,
    kMobileSite,
    kAbout,
    {13, {u"LogoutNormalBtn.png", u"LogoutSelBtn.png"}},
    kExit,
};
constexpr MenuButton kRunningDownload[] = {kDelete, kPause};
constexpr MenuButton kStoppedDownload[] = {kDelete, kResumeDownload};
constexpr MenuButton kFinishedTransfer[] = {kDelete, kPlay};
constexpr MenuButton kRunningUpload[] = {kDelete, kPause, kPlay};
constexpr MenuButton kStoppedUpload[] = {kDelete, kResumeUpload, kPlay};

constexpr std::u16string_view kTransferTitle = u"请选择您想要的操作";
using enum ButtonArrangement;

// Each type may occur once, since FindMenu takes the first match. Types 4, 6 and 7 are the kType
// of the channel, message and comment popups. A row's arrangement must have a place for each of
// its buttons, and there may be no more than kMaxButtons of them.
constexpr MenuDescription kMenus[] = {
    {1, kFrame, u"用户空间", RowOfFour, kUserSpace},
    {2, kFrame, u"分享", RowOfTwo, kShare},
    {3, kFrame, u"您确定要退出栗舟？", RowOfTwo, kExitQuestion},
    {5, kFrame, u"上传", RowOfTwoShifted, kUpload},
    {8, kFrame, kTransferTitle, RowOfTwo, kRunningDownload},
    {9, kFrame, kTransferTitle, RowOfTwo, kStoppedDownload},
    {10, kFrame, kTransferTitle, RowOfTwo, kFinishedTransfer},
    {11, kFrame, kTransferTitle, RowOfThree, kRunningUpload},
    {12, kFrame, kTransferTitle, RowOfThree, kStoppedUpload},
    {13, kFrame, kTransferTitle, RowOfTwo, kFinishedTransfer},
    {16, kFrame, {}, RowOfTwo, kYesNo},
    {17, kFrame, u"请选择您要完成的操作", RowOfTwo, kDetail},
    {18, kTallFrame, u"选项", GridOfThreeByTwo, kOptions},
    {19, kTallFrame, u"选项", GridOfThreeByTwo, kOptionsSignedIn},
};

/// The buttons of a row stand below the frame's middle by the title's band.
constexpr int kRowHeight = 133;

// Offsets from the frame's left edge, for buttons 87 wide. In kTwo the first button ends at 72 +
// 87 = 159 and the next starts at 231, which leaves a gap of 72, the same as the left margin. The
// arrays are static, so the returned span stays valid. The grid must not come here: it would get
// the four offsets of the default.
std::span<const int> RowLefts(ButtonArrangement arrangement) {
  static constexpr int kTwo[] = {72, 231};
  static constexpr int kTwoShifted[] = {71, 230};
  static constexpr int kThree[] = {32, 151, 270};
  static constexpr int kFour[] = {8, 103, 198, 293};
  switch (arrangement) {
    case RowOfTwo: return kTwo;
    case RowOfTwoShifted: return kTwoShifted;
    case RowOfThree: return kThree;
    default: return kFour;
  }
}

}  // namespace

const MenuDescription* FindMenu(int type) {
  const auto menu = std::ranges::find(kMenus, type, &MenuDescription::type);
  return menu == std::end(kMenus) ? nullptr : menu;
}

// The result can be shorter than count, because a row has only as many places as RowLefts gives.
std::vector<Rect> ArrangeButtons(ButtonArrangement arrangement, std::size_t count,
                                 const Rect& frame) {
  constexpr int kSize = CMenuPopup::kButtonSize;
  std::vector<Rect> places;
  if (arrangement == GridOfThreeByTwo) {
    constexpr int kColumns = 3;
    // Two rows leave three vertical spaces: under the title, between the rows and below them. The
    // divisor is therefore 3, the same number as the columns.
    const int margin = (frame.height() - 2 * kSize - kTitleBottom) / kColumns;
    // Three columns leave four gaps. In a frame 390 wide the gap is (390 - 261) / 4 = 32, and the
    // columns start at 32, 151 and 270.
    const int gap = (frame.width() - kColumns * kSize) / (kColumns + 1);
    for (std::size_t i = 0; i < count; ++i) {
      // Index 4, the fifth button, gives row 1 and column 1: the middle of the lower row.
      const int row = static_cast<int>(i) / kColumns;
      const int column = static_cast<int>(i) % kColumns;
      const int top = frame.top + margin + kTitleBottom + row * (kSize + margin);
      const int left = frame.left + gap + column * (kSize + gap);
      places.push_back(Rect::At({left, top}, {kSize, kSize}));
    }
    return places;
  }
  const int top = frame.top + (frame.height() - kRowHeight) / 2 + kTitleBottom;
  const auto lefts = RowLefts(arrangement);
  for (std::size_t i = 0; i < count && i < lefts.size(); ++i) {
    places.push_back(Rect::At({frame.left + lefts[i], top}, {kSize, kSize}));
  }
  return places;
}

// The description is kept by reference and must outlive the popup; the rows that FindMenu returns
// do, being static.
CMenuPopup::CMenuPopup(const MenuDescription& menu) : CPopupPanel(menu.frame), menu_(menu) {}

// Replaces the earlier question even when it returns -1. It has to be called before CreateContent,
// which reads the question once.
int CMenuPopup::SetQuestion(const platform::OptionalText& question) {
  question_ = question && !question->empty() ? question : std::nullopt;
  return question_ ? 0 : -1;
}

void CMenuPopup::Release() {
  question_.reset();
  CPopupPanel::Release();
}

void CMenuPopup::CreateContent(platform::Window& host) {
  // The menu's own title wins; a question set on a menu that has one is not shown.
  CreatePanelTitle(title_, host, menu_.title.empty() ? question_ : std::u16string(menu_.title));
  AddDrawn(title_);
  // Only the first buttons_ up to the menu's count are created and take the pen; the rest of the
  // array stays unused. The options menus fill all six.
  for (std::size_t i = 0; i < menu_.buttons.size(); ++i) {
    CreatePanelButton(buttons_[i], host, menu_.buttons[i].id, menu_.buttons[i].pictures);
    AddDrawn(buttons_[i]);
    AddPen(buttons_[i]);
  }
}

void CMenuPopup::LayoutContent(const Rect& frame) {
  title_.SetRect(TitleBand(frame));
  const auto places = ArrangeButtons(menu_.arrangement, menu_.buttons.size(), frame);
  // Runs over the places, not the buttons, so it never reads past the end of a shorter result.
  for (std::size_t i = 0; i < places.size(); ++i) buttons_[i].SetRect(places[i]);
}

}  // namespace vemla
