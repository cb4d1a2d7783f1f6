#include "client/screens/popups/upgrade_popup.h"

#include "client/screens/popups/popup_host.h"

namespace vemla {
namespace {

constexpr int kButtonSize = 87;

platform::OptionalText NonEmpty(const platform::OptionalText& text) {
  return text && !text->empty() ? text : std::nullopt;
}

}  // namespace

CUpgradePopup::CUpgradePopup(const platform::OptionalText& description)
    : CPopupPanel(NonEmpty(description) ? kTallFrame : kFrame),
      description_text_(NonEmpty(description)) {}

int CUpgradePopup::SetTitle(const platform::OptionalText& title) {
  title_text_ = NonEmpty(title);
  return title_text_ ? 0 : -1;
}

int CUpgradePopup::SetDescription(const platform::OptionalText& description) {
  description_text_ = NonEmpty(description);
  return description_text_ ? 0 : -1;
}

void CUpgradePopup::CreateContent(platform::Window& host) {
  title_.Create(host);
  title_.SetFont(24, platform::Font::kHeavy);
  title_.SetFormat(CSkinLabel::kCentred);
  title_.SetText(title_text_);
  title_.SetTextColor(platform::kWhite);
  title_.SetOutlineColor(platform::kBlack);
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
  AddPen(description_, ChildControls::Pen::Drags);
  AddPen(upgrade_);
  AddPen(cancel_);
}

void CUpgradePopup::LayoutContent(const Rect& frame) {
  const Size button = {kButtonSize, kButtonSize};
  if (description_text_) {
    title_.SetRect({frame.left + 10, frame.top + 20, frame.right - 10, frame.top + 46});
    description_.SetRect({frame.left + 26, frame.top + 72, frame.right - 26, frame.bottom - 139});
    upgrade_.SetRect(Rect::At({frame.left + 72, frame.bottom - 113}, button));
    cancel_.SetRect(Rect::At({frame.left + 231, frame.bottom - 113}, button));
  } else {
    title_.SetRect({frame.left, frame.top + 20, frame.right, frame.top + 46});
    const int middle = frame.top + (frame.height() - 133) / 2;
    upgrade_.SetRect(Rect::At({frame.left + 72, middle + 46}, button));
    cancel_.SetRect(Rect::At({frame.left + 231, middle + 46}, button));
  }
  composed_.Free();
}

void CUpgradePopup::Draw(Canvas& canvas) {
  DrawComposed(canvas, composed_,
               [this](const CMemCanvas* composed) { description_.SetBackgroundCanvas(composed); });
}

void CUpgradePopup::Release() {
  description_.SetBackgroundCanvas(nullptr);
  composed_.Free();
  title_text_.reset();
  description_text_.reset();
  CPopupPanel::Release();
}

int ShowUpgradePopup(platform::Window& owner, int type, const platform::OptionalText& description) {
  std::u16string_view title;
  switch (static_cast<PopupType>(type)) {
    case PopupType::OptionalUpgrade: title = u"检测到新的版本，是否升级?"; break;
    case PopupType::MandatoryUpgrade: title = u"检测到新的版本，请升级!"; break;
    default: return -2;
  }
  auto panel = std::make_unique<CUpgradePopup>(description);
  panel->SetId(type);
  panel->SetTitle(std::u16string(title));
  return RunPopup(owner, std::move(panel));
}

}  // namespace vemla
