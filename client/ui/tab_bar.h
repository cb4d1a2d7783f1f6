// A row of text tabs, one of them current. Touching another tab makes it current and sends
// WM_TAB_CHANGED with that tab's id.
#pragma once

#include <memory>
#include <vector>

#include "client/ui/skin_ctrl.h"
#include "platform/core/text.h"

namespace vemla {

struct TabLooks {
  Color background = ColorRef(0x858585);
  Color current_fill = platform::kBlack;
  Color text = platform::kBlack;
  Color current_text = platform::kWhite;
  platform::Font font;
  int corner = 10;  ///< Of the current tab's rounded shape; half of it lies around every tab.
};

/// State Selected marks the current tab.
class CTabItem : public CSkinCtrl {
 public:
  explicit CTabItem(const TabLooks& looks) : looks_(looks) {}

  /// -1 for none, which keeps the old text; else 0.
  int SetText(const platform::OptionalText& text);

  void Release() override;
  void Draw(Canvas& canvas) override;

 private:
  TabLooks looks_;
  platform::OptionalText text_;
};

class CTabBar : public CSkinCtrl {
 public:
  ~CTabBar() override { RemoveTabs(); }

  /// Comes before AddTab.
  int SetFont(int height, int weight);
  /// -1 for none; else 0.
  int AddTab(const platform::OptionalText& text, int id);
  /// Nothing for an index outside the tabs. Neither redraws nor sends.
  void SetCurrent(int index);
  int GetCurrent() const { return current_; }
  /// Null when the current index lies outside the tabs.
  CTabItem* GetCurrentItem();
  CTabItem& tab(std::size_t index) { return *tabs_[index]; }

  void Release() override;
  /// The bar answers the pen down alone.
  void OnPenDown(const PenEvent& pen) override;
  void Draw(Canvas& canvas) override;
  /// Each tab gets an equal share of the width; the remainder at the right belongs to none.
  void Layout() override;

 private:
  void RemoveTabs();

  TabLooks looks_;
  std::vector<std::unique_ptr<CTabItem>> tabs_;
  int current_ = 0;
};

}  // namespace vemla
