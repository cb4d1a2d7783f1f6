// The set-up that the account and sharing forms give their controls: white labels over the panel,
// black-on-white boxes, skinned buttons on what lies beneath them.
#pragma once

#include <string_view>

#include "client/screens/pages/page_frame.h"
#include "client/ui/skin_button.h"
#include "client/ui/skin_edit.h"
#include "client/ui/skin_label.h"
#include "platform/gui/font.h"

namespace vemla::form {

inline constexpr platform::TextFormat kLeft = {platform::Align::Left,
                                               platform::VerticalAlign::Middle};
inline constexpr platform::TextFormat kRight = {platform::Align::Right,
                                                platform::VerticalAlign::Middle};

void MakeLabel(CSkinLabel& label, platform::Window& host, std::u16string_view text,
               platform::TextFormat format = kLeft);
void MakeBox(CSkinEdit& box, platform::Window& host, ValidationKind kind,
             InputKind input = InputKind::Plain, const platform::OptionalText& text = {});
/// Pictures named in the skin folder.
void MakeButton(CSkinButton& button, platform::Window& host, int id, std::u16string_view normal,
                std::u16string_view pressed);

constexpr Rect Shifted(const Rect& rect, int dx, int dy) {
  return {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

/// The user's photo on the login and my-space pages, centred in the panel near its top.
constexpr Rect UserPhoto() {
  constexpr int kSide = 156;
  constexpr Rect panel = page_frame::kContentPanel;
  const int left = panel.left + (panel.width() - kSide) / 2;
  return Rect::At({left, panel.top + 75}, {kSide, kSide});
}
/// The photo's white frame around it.
constexpr Rect UserPhotoFrame() { return UserPhoto().Inset(-3, -3); }

/// A box's text, or none when it is empty.
platform::OptionalText TextOf(const platform::OptionalText& text);

}  // namespace vemla::form
