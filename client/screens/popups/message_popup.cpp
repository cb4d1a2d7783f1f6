#include "client/screens/popups/message_popup.h"

namespace vemla {
namespace {

constexpr int kTextInset = 20;

}  // namespace

int CMessagePopup::SetText(const platform::OptionalText& text) {
  if (!text) return -1;
  message_ = text;
  return 0;
}

void CMessagePopup::Release() {
  message_.reset();
  CPopupPanel::Release();
}

void CMessagePopup::CreateContent(platform::Window& host) {
  text_.Create(host);
  text_.SetFont(22, platform::Font::kHeavy);
  text_.SetFormat(platform::Align::Center);
  text_.SetText(message_);
  text_.SetTextColor(platform::kWhite);
  AddDrawn(text_);
}

void CMessagePopup::LayoutContent(const Rect& frame) {
  const int left = frame.left + kTextInset;
  const int right = frame.right - kTextInset;
  const int height = text_.GetTextHeight(right - left);
  // Centred in the whole frame: a text taller than the frame reaches beyond it on both sides.
  const int top = frame.top + (frame.height() - height) / 2;
  text_.SetRect({left, top, right, top + height});
}

}  // namespace vemla
