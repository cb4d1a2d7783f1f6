/*
 * Fills its rectangle and writes the text over it, in the pressed colour while the state is
 * Selected. CTextPanel adds the message that a tap sends.
 */
#include "client/ui/tappable_text.h"

#include "client/ui/ui_messages.h"

namespace vemla {

int CTappableText::SetText(const platform::OptionalText& text) {
  if (!text) return -1;
  text_ = text;
  return 0;
}

void CTappableText::Release() {
  text_.reset();
  font_ = {};
  // Undoes SetBkColor; format_ stays, as only the constructor sets it.
  background_ = kBackground;
  CPressable::Release();
}

void CTappableText::Draw(Canvas& canvas) {
  if (GetRect().empty()) return;
  canvas.Fill(GetRect(), background_);
  const Color color = GetState() == ElementState::Selected ? kPressedTextColor : kTextColor;
  canvas.DrawText(platform::OrEmpty(text_), GetRect(), {font_, color, format_});
}

int CTextPanel::SetFont(int height, int weight) {
  CTappableText::SetFont({.height = height, .weight = weight});
  return 0;
}

void CTextPanel::OnTapped() { Send(WM_SKIN_COMMAND, GetId()); }

}  // namespace vemla
