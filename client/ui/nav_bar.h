// The row of five tabs at the bottom of every page. A tap on a tab sends WM_NAV_TAB with its
// number, and the main dialog switches to that tab's page at once. The bar keeps no current tab: a
// tab shows its selected picture only while the pen is on it.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "client/ui/pressable.h"
#include "platform/gui/image.h"

namespace vemla {

class CSkinPage;

/// One tab; its id is its number. It draws its part of the bar's background, then its picture
/// centred over it.
class CNavItem : public CPressable {
 public:
  CNavItem() : CPressable(Feedback::Pressed) {}

  /// The bar's background picture, not owned.
  void SetBarPicture(const platform::Image* bar) { bar_ = bar; }
  // -1 without a host or a bar background, or when the picture can't be loaded; else 0.
  int SetNormalImage(std::u16string_view path);
  int SetSelectedImage(std::u16string_view path);

  void Release() override;
  void Draw(Canvas& canvas) override;

 private:
  /// Its handler replaces the page, and this bar with it.
  void OnTapped() override;
  int Load(platform::Image& slot, std::u16string_view path);
  bool HasBar() const { return bar_ && *bar_; }

  platform::Image normal_;
  platform::Image selected_;
  const platform::Image* bar_ = nullptr;
};

class CNavBar : public CSkinCtrl {
 public:
  ~CNavBar() override { RemoveItems(); }

  /// -1 without a host, or when the picture can't be loaded; else 0. Comes before AddItem.
  int SetBkImage(std::u16string_view path);
  /// The tab number is the item's index.
  int AddItem(std::u16string_view normal_path, std::u16string_view selected_path, int tab);
  std::size_t GetCount() const { return items_.size(); }
  CNavItem& item(std::size_t index) { return *items_[index]; }

  void Release() override;
  void OnPenDown(const PenEvent& pen) override;
  void OnPenUp(const PenEvent& pen) override;
  /// The bar draws nothing of its own: each tab draws its part of the background.
  void Draw(Canvas& canvas) override;
  /// Each tab gets an equal share of the width; the remainder at the right belongs to none.
  void Layout() override;

 private:
  void RemoveItems();

  std::vector<std::unique_ptr<CNavItem>> items_;
  platform::Image background_;
};

/// Makes the page's bar on the page's window, with the skin's background and its five tabs.
int FillPageNavBar(CSkinPage& page);

}  // namespace vemla
