/*
 * Draws one of two pictures by the control's state, with the label beside it, and flips that state
 * on a tap. There is no separate checked flag: IsChecked reads the element state.
 */
#include "client/ui/check_box.h"

#include "client/ui/skin_files.h"
#include "client/ui/ui_messages.h"

namespace vemla {

int CSkinCheckBox::SetNormalImage(std::u16string_view path) { return LoadInto(unchecked_, path); }
int CSkinCheckBox::SetCheckedImage(std::u16string_view path) { return LoadInto(checked_, path); }

int CSkinCheckBox::SetText(const platform::OptionalText& text) {
  if (!text) return -1;
  label_ = text;
  return 0;
}

int CSkinCheckBox::SetFont(int height, int weight) {
  font_ = {.height = height, .weight = weight};
  return 0;
}

void CSkinCheckBox::Release() {
  unchecked_ = checked_ = {};
  label_.reset();
  font_ = {};
  text_color_ = platform::kBlack;
  CPressable::Release();
}

void CSkinCheckBox::Draw(Canvas& canvas) {
  if (!IsVisible()) return;
  const platform::Image& picture = IsChecked() ? checked_ : unchecked_;
  // The label is placed from the picture's edge, so without a picture neither is drawn.
  if (!picture) return;
  const Rect& box = GetRect();
  const Size size = picture.size();
  // Centred vertically: a picture 24 high in a box of 40 starts 8 below its top.
  const Rect mark = Rect::At({box.left, box.top + (box.height() - size.height) / 2}, size);
  canvas.Draw(picture, mark);
  canvas.DrawText(platform::OrEmpty(label_),
                  {mark.right + kLabelGap, box.top, box.right, box.bottom},
                  {font_, text_color_, {platform::Align::Left, platform::VerticalAlign::Middle}});
}

void CSkinCheckBox::OnTapped() {
  // Changed before the message goes out, so the value sent is the new one.
  SetState(IsChecked() ? ElementState::Normal : ElementState::Selected);
  Redraw();
  Send(WM_CHECKBOX_TOGGLED, IsChecked() ? 1 : 0);
}

}  // namespace vemla
