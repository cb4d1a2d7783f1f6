// The input box of the forms. It shows its text (asterisks for a password) or a grey hint; a tap
// opens the shell's text-input dialog and takes the confirmed text; a text too wide for the box can
// be dragged sideways.
#pragma once

#include <chrono>

#include "client/ui/pen_gesture.h"
#include "client/ui/shell_services.h"
#include "client/ui/skin_ctrl.h"
#include "platform/core/text.h"

namespace vemla {

/// What the user types into a box, and so how the input dialog's edit box takes it.
enum class InputKind { Plain = 0, Password = 1, Digits = 2 };

class CSkinEdit : public CSkinCtrl {
 public:
  static constexpr Color kHintColor = ColorRef(0x9B9B9B);
  static constexpr Color kFrameColor = ColorRef(0xB1B1B1);
  static constexpr Color kReadOnlyBackground = ColorRef(0xC8C8C8);
  static constexpr int kInset = 5;  ///< Between the frame and the text.

  /// Empties the box first; -1 for none, else 0. The box has one line: it takes the text up to
  /// its first line break. Does not redraw.
  int SetText(const platform::OptionalText& text);
  const platform::OptionalText& GetText() const { return text_; }
  /// The text that an entry of the kind PasswordRepeated must equal. -1 for none, which keeps the
  /// old one.
  int SetPrompt(const platform::OptionalText& prompt);
  /// Shown while the box is empty. -1 for none, which drops the old hint.
  int SetHint(const platform::OptionalText& hint);
  /// A read-only box is grey and opens no dialog.
  void SetReadOnly(bool read_only);
  int SetFont(int height, int weight);
  void SetTextColor(Color color) { text_color_ = color; }
  void SetFormat(platform::TextFormat format) { format_ = format; }
  /// Takes effect at the next SetText.
  void SetInputKind(InputKind kind) { input_kind_ = kind; }
  void SetValidationKind(ValidationKind kind) { validation_ = kind; }
  int GetScrollOffset() const { return offset_; }
  bool IsScrollable() const { return scrollable_; }

  void Release() override;
  void OnPenDown(const PenEvent& pen) override;
  void OnPenMove(const PenEvent& pen) override;
  /// Unless the gesture was a drag, opens the input dialog.
  void OnPenUp(const PenEvent& pen) override;
  void Draw(Canvas& canvas) override;
  /// Measures the shown text: a text wider than the box can scroll.
  void Layout() override;

 private:
  struct Pen {
    bool down = false;
    Point down_point;
    Point last_point;
    std::chrono::milliseconds down_time{};
    Gesture gesture = Gesture::Undecided;
  };

  Rect TextArea() const { return GetRect().Inset(kInset, kInset); }
  Color Background() const { return read_only_ ? kReadOnlyBackground : platform::kWhite; }

  platform::OptionalText text_;
  platform::OptionalText shown_;
  platform::OptionalText prompt_;
  platform::OptionalText hint_;
  platform::Font font_;
  Color text_color_ = platform::kBlack;
  platform::TextFormat format_ = {platform::Align::Left, platform::VerticalAlign::Middle};
  bool scrollable_ = false;
  int offset_ = 0;
  int max_offset_ = 0;
  Pen pen_;
  InputKind input_kind_ = InputKind::Plain;
  ValidationKind validation_ = ValidationKind::None;
  bool read_only_ = false;
};

}  // namespace vemla
