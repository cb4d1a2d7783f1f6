/*
 * Gives labels, edit boxes and skinned buttons one common set-up each, creating the control in the
 * host window before anything is set on it. Rectangles and the registration for paint and pen stay
 * with the calling page. TextOf serves the way back, when a form reads its boxes.
 */
#include "client/screens/pages/form_controls.h"

#include "client/ui/skin_files.h"

namespace vemla::form {

void MakeLabel(CSkinLabel& label, platform::Window& host, std::u16string_view text,
               platform::TextFormat format) {
  label.Create(host);
  label.SetFormat(format);
  label.SetTextColor(platform::kWhite);
  label.SetText(std::u16string(text));
  label.SetFont(26, platform::Font::kHeavy);
}

void MakeBox(CSkinEdit& box, platform::Window& host, ValidationKind kind, InputKind input,
             const platform::OptionalText& text) {
  box.Create(host);
  box.SetFormat(kLeft);
  box.SetTextColor(platform::kBlack);
  box.SetFont(24, platform::Font::kBold);
  box.SetValidationKind(kind);
  // Before the text, so that a remembered password is shown masked.
  box.SetInputKind(input);
  box.SetText(text);
}

void MakeButton(CSkinButton& button, platform::Window& host, int id, std::u16string_view normal,
                std::u16string_view pressed) {
  button.Create(host);
  button.SetCopyBackground(true);
  InitSkinButton(button, id, SkinFile(normal), SkinFile(pressed));
}

// Folds an empty string into nullopt, so a single test such as the login form's `!email` covers
// both cases. Spaces alone still count as text.
platform::OptionalText TextOf(const platform::OptionalText& text) {
  if (!text || text->empty()) return std::nullopt;
  return text;
}

}  // namespace vemla::form
