// The desktop's own edit box, with its input methods and clipboard, laid over a window. Enter and
// Escape go to the window.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/gui/canvas.h"

namespace platform {

class EditBox {
 public:
  enum class Kind { Text, Password, Digits };

  /// Starts hidden, with the caret after the text.
  EditBox(Kind kind, const Font& font, std::u16string_view text);
  ~EditBox();

  std::u16string text() const;
  /// The text as the box shows it: a password only as masks.
  std::u16string shown() const;

  /// In the screen's coordinates.
  void Place(const Rect& area);
  /// A shown box has the keyboard and lies above every window, so hide it while its own is covered.
  void SetVisible(bool visible);
  /// For the window to paint in the box's place: this is what snapshots and popups show of it.
  Image Picture() const;

 private:
  struct Widget;
  std::unique_ptr<Widget> widget_;
};

}  // namespace platform
