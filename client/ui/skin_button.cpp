/*
 * Draws a button as one picture chosen by its state, and posts a command with its id when it is
 * tapped. The setters fill a slot per state, and Draw picks among them anew at each paint.
 */
#include "client/ui/skin_button.h"

#include "client/ui/skin_files.h"
#include "client/ui/ui_messages.h"

namespace vemla {

int CSkinButton::SetNormalImage(std::u16string_view path) { return LoadInto(normal_, path); }
int CSkinButton::SetPressedImage(std::u16string_view path) { return LoadInto(pressed_, path); }
int CSkinButton::SetDisabledImage(std::u16string_view path) { return LoadInto(disabled_, path); }

void CSkinButton::Release() {
  normal_ = pressed_ = disabled_ = {};
  copy_background_ = false;
  CPressable::Release();
}

void CSkinButton::OnTapped() { Post(WM_SKIN_COMMAND, GetId()); }

void CSkinButton::Draw(Canvas& canvas) {
  if (!IsVisible()) return;
  const FittedPicture* picture = &normal_;
  if (GetState() == ElementState::Selected) picture = &pressed_;
  // Only the disabled look falls back to the normal picture; a selected button without a pressed
  // picture draws nothing.
  if (GetState() == ElementState::Disabled && disabled_) picture = &disabled_;
  if (!*picture) return;
  // Filled only once a picture is found, so a button without one leaves what lies beneath it
  // untouched.
  if (!copy_background_) canvas.Fill(GetRect(), platform::kBlack);
  picture->Draw(canvas, GetRect());
}

int InitSkinButton(CSkinButton& button, int id, std::u16string_view normal_path,
                   std::u16string_view pressed_path, std::u16string_view disabled_path) {
  button.SetNormalImage(normal_path);
  button.SetPressedImage(pressed_path);
  if (!disabled_path.empty()) button.SetDisabledImage(disabled_path);
  button.SetId(id);
  return 0;
}

}  // namespace vemla
