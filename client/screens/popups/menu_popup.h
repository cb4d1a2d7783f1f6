// Every popup that asks the user to pick one action: a title and two to six square picture
// buttons, each ending the popup with its command id. One table gives each menu.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "client/screens/popups/popup_panel.h"
#include "client/ui/skin_label.h"
#include "platform/core/text.h"

namespace vemla {

enum class ButtonArrangement { RowOfTwo, RowOfTwoShifted, RowOfThree, RowOfFour, GridOfThreeByTwo };

struct MenuButton {
  int id;
  ButtonPictures pictures;
};

struct MenuDescription {
  int type;
  std::u16string_view frame;
  std::u16string_view title;  ///< Empty for the yes/no question, which brings its own.
  ButtonArrangement arrangement;
  std::span<const MenuButton> buttons;
};

/// The menu of the popup type, or none when the type is not a menu.
const MenuDescription* FindMenu(int type);

class CMenuPopup : public CPopupPanel {
 public:
  static constexpr int kMaxButtons = 6;
  static constexpr int kButtonSize = 87;

  explicit CMenuPopup(const MenuDescription& menu);

  /// The title of the yes/no question. -1 for none or an empty text, which leaves the title empty.
  int SetQuestion(const platform::OptionalText& question);

  void Release() override;

 private:
  void CreateContent(platform::Window& host) override;
  void LayoutContent(const Rect& frame) override;

  const MenuDescription& menu_;
  platform::OptionalText question_;
  CCaption title_;
  std::array<CSkinButton, kMaxButtons> buttons_;
};

/// Where the menu's buttons lie in a frame; the same for every menu of an arrangement.
std::vector<Rect> ArrangeButtons(ButtonArrangement arrangement, std::size_t count,
                                 const Rect& frame);

}  // namespace vemla
