// Texts of several lines that scroll kinetically when they are longer than their place: the
// editable text view of the comment and e-mail forms, and the read-only scrolling text of the
// about, detail and upgrade screens.
#pragma once

#include "client/ui/mem_canvas.h"
#include "client/ui/scrolling_ctrl.h"
#include "client/ui/shell_services.h"
#include "client/ui/wrapped_text.h"
#include "platform/core/text.h"

namespace vemla {

/// What the two share: the text, wrapped to the width less a margin on each side, and its
/// scrolling.
class CScrollingText : public CScrollingCtrl {
 public:
  static constexpr int kMargin = 5;

  /// -1 for none, which changes nothing; else 0. Wraps the text anew and lays it out.
  int SetText(const platform::OptionalText& text);
  /// Set before the text: a text is wrapped once.
  int SetFont(int height, int weight);
  void SetTextColor(Color color) { color_ = color; }

  void Release() override;
  void Layout() override;

 protected:
  explicit CScrollingText(KineticScroller::Options options) : CScrollingCtrl(options) {}

  Rect Inner() const { return GetRect().Inset(kMargin, kMargin); }
  /// Any text, none included; wraps it anew and lays it out.
  void ReplaceText(platform::OptionalText text);
  /// The lines over the inner area, scrolled; clipped to it.
  void DrawLines(Canvas& canvas, platform::TextFormat format);

  platform::OptionalText text_;

 private:
  platform::Font font_;
  Color color_ = platform::kBlack;
  WrappedText lines_;
};

/// On white in a thin frame. A tap opens the text-input dialog with the text; the confirmed text
/// replaces it.
class CTextView : public CScrollingText {
 public:
  static constexpr Color kFrameColor = ColorRef(0xB1B1B1);

  CTextView() : CScrollingText({.snap_back_from_start = true}) {}

  /// None when there is no text.
  const platform::OptionalText& GetText() const { return text_; }
  void SetValidationKind(ValidationKind kind) { validation_ = kind; }

  int Create(platform::Window& host) override;
  void Release() override;
  void OnPenDown(const PenEvent& pen) override;
  /// Unless the gesture was a drag, opens the input dialog, wherever the pen is lifted.
  void OnPenUp(const PenEvent& pen) override;
  void Draw(Canvas& canvas) override;

 private:
  /// The gesture ended where the pen left: its release opens nothing.
  void OnDraggedOut() override { pen_down_ = false; }
  void Edit();

  ValidationKind validation_ = ValidationKind::None;
  /// The scroller follows the pen only over a text that doesn't fit; a tap counts in any case.
  bool pen_down_ = false;
};

/// Drawn over the page's background or the popup's backdrop, which it copies under itself.
class CScrollText : public CScrollingText {
 public:
  CScrollText() : CScrollingText({}) {}

  /// Not owned. Without one, nothing is drawn.
  void SetBackgroundCanvas(const CMemCanvas* background) { background_ = background; }
  /// Of each line; single lines from the top left by default.
  void SetFormat(platform::TextFormat format) { format_ = format; }

  void Release() override;
  void OnPenDown(const PenEvent& pen) override;
  /// Every release starts the motion, which brings a text pulled past an end back.
  void OnPenUp(const PenEvent& pen) override;
  void Draw(Canvas& canvas) override;
  void Layout() override;

 private:
  const CMemCanvas* background_ = nullptr;
  platform::TextFormat format_;
};

}  // namespace vemla
