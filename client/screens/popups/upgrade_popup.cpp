/*
 * Shows the upgrade prompt in one of two shapes, chosen once in the constructor by whether there
 * is news. The same optional text later decides whether the news is visible and where title and
 * buttons stand. ShowUpgradePopup picks the title by type, fills the panel and hands it to
 * RunPopup, whose answer it returns.
 */
#include "client/screens/popups/upgrade_popup.h"

#include "client/screens/popups/menu_popup.h"
#include "client/screens/popups/popup_host.h"

namespace vemla {
namespace {

// With news, in the tall frame: the title a little inset, the news below it, and the buttons this
// far above the frame's bottom.
constexpr int kTitleInset = 10;
// Left, top, right and bottom. The news ends 139 above the frame's bottom and the buttons begin at
// 113, which leaves 26 pixels between them.
constexpr Rect kNewsInsets = {26, 72, 26, 139};
constexpr int kButtonsAboveBottom = 113;

// Turns an empty text into none, so that later checks need only ask whether there is a value.
platform::OptionalText NonEmpty(const platform::OptionalText& text) {
  return text && !text->empty() ? text : std::nullopt;
}

}  // namespace

// The base class is initialised before description_text_, so the choice of frame has to work from
// the parameter and can't read the member.
CUpgradePopup::CUpgradePopup(const platform::OptionalText& description)
    : CPopupPanel(NonEmpty(description) ? kTallFrame : kFrame),
      description_text_(NonEmpty(description)) {}

// Only stores the text. CreateContent passes it to the caption, so a title set after the panel was
// created wouldn't appear.
int CUpgradePopup::SetTitle(const platform::OptionalText& title) {
  title_text_ = NonEmpty(title);
  return title_text_ ? 0 : -1;
}

void CUpgradePopup::CreateContent(platform::Window& host) {
  CreatePanelTitle(title_, host, title_text_);
  description_.Create(host);
  description_.SetFont(20, platform::Font::kBold);
  description_.SetFormat({platform::Align::Left, platform::VerticalAlign::Top});
  description_.SetTextColor(platform::kWhite);
  description_.SetText(description_text_);
  description_.SetVisible(description_text_.has_value());
  CreatePanelButton(upgrade_, host, CMD_UPGRADE, {u"UpgradeNormalBtn.png", u"UpgradeSelBtn.png"});
  CreatePanelButton(cancel_, host, CMD_CANCEL, {u"BtnCancelNormal.png", u"BtnCancelSel.png"});
  AddDrawn(title_);
  AddDrawn(description_);
  AddDrawn(upgrade_);
  AddDrawn(cancel_);
  // The text takes drags, for scrolling, where the buttons take the default taps.
  AddPen(description_, ChildControls::Pen::Drags);
  AddPen(upgrade_);
  AddPen(cancel_);
  // The scrolling text copies this picture under itself. The base class calls this again with null
  // on release.
  ComposeUnder([this](const CMemCanvas* composed) { description_.SetBackgroundCanvas(composed); });
}

void CUpgradePopup::LayoutContent(const Rect& frame) {
  // Without news the buttons stand as in every menu's row of two.
  std::vector<Rect> buttons = ArrangeButtons(ButtonArrangement::RowOfTwo, 2, frame);
  if (description_text_) {
    title_.SetRect(TitleBand(frame, kTitleInset));
    description_.SetRect({frame.left + kNewsInsets.left, frame.top + kNewsInsets.top,
                          frame.right - kNewsInsets.right, frame.bottom - kNewsInsets.bottom});
    for (Rect& button : buttons) {
      // Only the top changes: the left edge and the size stay as ArrangeButtons gave them.
      button = Rect::At({button.left, frame.bottom - kButtonsAboveBottom}, button.size());
    }
  } else {
    title_.SetRect(TitleBand(frame));
  }
  upgrade_.SetRect(buttons[0]);
  cancel_.SetRect(buttons[1]);
}

void CUpgradePopup::Release() {
  title_text_.reset();
  description_text_.reset();
  CPopupPanel::Release();
}

int ShowUpgradePopup(platform::Window& owner, int type, const platform::OptionalText& description) {
  std::u16string_view title;
  switch (static_cast<PopupType>(type)) {
    case PopupType::OptionalUpgrade: title = u"检测到新的版本，是否升级?"; break;
    case PopupType::MandatoryUpgrade: title = u"检测到新的版本，请升级!"; break;
    // Refused before a panel is made; -2 keeps a wrong type apart from RunPopup's -1.
    default: return -2;
  }
  auto panel = std::make_unique<CUpgradePopup>(description);
  panel->SetId(type);
  panel->SetTitle(std::u16string(title));
  return RunPopup(owner, std::move(panel));
}

}  // namespace vemla
