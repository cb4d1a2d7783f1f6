// A grid of mutually exclusive choices, each with a check mark: the score of a comment, the channel
// of an upload. It scrolls kinetically when the choices don't fit, and sends nothing: its owner
// reads the choice when it needs it.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "client/ui/mem_canvas.h"
#include "client/ui/scrolling_ctrl.h"
#include "platform/core/text.h"

namespace vemla {

/// Its id is its index.
class CRadioItem : public CSkinCtrl {
 public:
  /// The list's pictures and font; the check picture's size places the mark.
  CRadioItem(const platform::Image& check, const platform::Image& uncheck,
             const platform::Font& font, std::u16string text);

  /// Redraws when the flag changes.
  void SetChecked(bool checked);
  bool IsChecked() const { return checked_; }

  void Release() override;
  void Draw(Canvas& canvas) override;
  void Layout() override;

 private:
  platform::Image check_;
  platform::Image uncheck_;
  platform::Font font_;
  Color color_ = platform::kWhite;
  std::u16string text_;
  bool checked_ = false;
  Rect mark_;
  Rect label_;
};

class CRadioList : public CScrollingCtrl {
 public:
  static constexpr int kDefaultRowHeight = 50;
  static constexpr int kColumns = 3;

  CRadioList() : CScrollingCtrl({.snap_back_from_start = true}) {}
  ~CRadioList() override { RemoveItems(); }

  // Before AddItem, which hands the current pictures and font to the choice.
  int SetCheckImage(std::u16string_view path);
  int SetUncheckImage(std::u16string_view path);
  int SetFont(int height, int weight);
  void SetRowHeight(int height) { row_height_ = height; }
  /// -1 for none; else 0.
  int AddItem(const platform::OptionalText& text);
  std::size_t GetCount() const { return items_.size(); }
  CRadioItem& item(std::size_t index) { return *items_[index]; }
  /// Whole rows.
  int GetContentHeight() const;
  /// -1 for none.
  int GetSelected() const { return selected_; }
  /// Not owned. Without one the list lies on black.
  void SetBackgroundCanvas(const CMemCanvas* background) { background_ = background; }

  void Release() override;
  /// Chooses nothing: only a release that is not a drag does.
  void OnPenDown(const PenEvent& pen) override;
  void OnPenUp(const PenEvent& pen) override;
  void Draw(Canvas& canvas) override;
  void Layout() override;

 private:
  void RemoveItems();

  platform::Image check_;
  platform::Image uncheck_;
  std::vector<std::unique_ptr<CRadioItem>> items_;
  int row_height_ = kDefaultRowHeight;
  platform::Font font_;
  int selected_ = -1;
  const CMemCanvas* background_ = nullptr;
};

}  // namespace vemla
