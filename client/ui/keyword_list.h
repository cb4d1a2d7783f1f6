// The row of the search page that shows "我的搜索：" and the user's recent keywords after it as
// underlined links. A tapped keyword is sent with WM_KEYWORD_CHOSEN, its text as the payload.
#pragma once

#include <memory>
#include <vector>

#include "client/ui/tappable_text.h"

namespace vemla {

class CKeywordItem : public CTappableText {
 public:
  CKeywordItem() : CTappableText({platform::Align::Left, platform::VerticalAlign::Middle, true}) {}

 private:
  void OnTapped() override;
};

class CKeywordList : public CSkinCtrl {
 public:
  static constexpr Color kBackground = ColorRef(0x858585);
  static constexpr int kTitleWidth = 125;
  static constexpr int kMaxKeywordWidth = 96;
  static constexpr int kGap = 10;  ///< Before the title, and after it and every keyword.

  ~CKeywordList() override { RemoveAll(); }

  int SetFont(int height, int weight);
  int SetUnderlineFont(int height, int weight);
  /// -1 for none; else 0.
  int SetTitle(const platform::OptionalText& title);
  /// With the keyword font and the list's background; -1 for none, else 0.
  int AddItem(const platform::OptionalText& keyword);
  void RemoveAll();
  std::size_t GetCount() const { return items_.size(); }
  const CKeywordItem& item(std::size_t index) const { return *items_[index]; }
  const Rect& GetTitleRect() const { return title_rect_; }

  void Release() override;
  /// To the first keyword under the pen.
  void OnPenDown(const PenEvent& pen) override;
  void OnPenUp(const PenEvent& pen) override;
  /// Keywords that don't fit run on past the right edge, and are cut there.
  void Draw(Canvas& canvas) override;
  void Layout() override;

 private:
  platform::Font title_font_;
  platform::Font keyword_font_{.underlined = true};
  platform::OptionalText title_;
  std::vector<std::unique_ptr<CKeywordItem>> items_;
  Rect title_rect_;
};

}  // namespace vemla
