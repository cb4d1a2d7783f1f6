// What every popup panel shares: the dimmed screen behind it, a frame picture centred in it and a
// round button on the frame's top-right corner. A panel adds its own controls around the frame.
#pragma once

#include <functional>
#include <string_view>

#include "client/ui/child_controls.h"
#include "client/ui/mem_canvas.h"
#include "client/ui/skin_button.h"
#include "client/ui/skin_image.h"
#include "client/ui/skin_label.h"
#include "client/ui/skin_page.h"

namespace vemla {

/// Command ids that end a popup, as its buttons carry them.
enum PopupCommand {
  CMD_OK = 0,
  CMD_CANCEL = 1,
  CMD_EXIT = 8,
  CMD_DELETE = 15,
  CMD_PAUSE = 16,
  CMD_RESUME_DOWNLOAD = 17,
  CMD_RESUME_UPLOAD = 18,
  CMD_PLAY = 19,
  CMD_UPGRADE = 20,
  CMD_YES = 21,
  CMD_DETAIL = 22,
  CMD_SETTINGS = 23,
  CMD_MOBILE_SITE = 24,
  CMD_ABOUT = 25,
};

struct ButtonPictures {
  std::u16string_view normal;
  std::u16string_view pressed;
};

inline constexpr ButtonPictures kCloseButton = {u"FinderCancelNormalBtn.png",
                                                u"FinderCancelSelBtn.png"};
inline constexpr ButtonPictures kOkButton = {u"FinderOkNormalBtn.png", u"FinderOkSelBtn.png"};
inline constexpr std::u16string_view kFrame = u"FinderBk.png";
inline constexpr std::u16string_view kTallFrame = u"FinderBkL.png";

class CPopupPanel : public CSkinPopup {
 public:
  /// The corner button is the close button unless the panel says otherwise.
  explicit CPopupPanel(std::u16string_view frame_picture, int corner_id = CMD_CANCEL,
                       ButtonPictures corner = kCloseButton);

  /// Builds the frame, the corner button and the panel's own controls; clears the wait cursor of
  /// the command that opened the popup. Answers 1.
  int Create(platform::Window& host) final;
  void Layout() final;
  void Draw(Canvas& canvas) final;
  void Release() override;
  void OnPenDown(const PenEvent& pen) override { pen_.PenDown(pen); }
  void OnPenMove(const PenEvent& pen) override { pen_.PenMove(pen); }
  void OnPenUp(const PenEvent& pen) override { pen_.PenUp(pen); }

  /// What the host answers when a button ends the run with the command: the command itself,
  /// unless the panel's value is something else.
  virtual int Result(int command) const { return command; }

 protected:
  virtual void CreateContent(platform::Window& host) = 0;
  /// Places the panel's own controls around the frame.
  virtual void LayoutContent(const Rect& frame) = 0;

  /// Drawn after the frame and the corner button, in the order added.
  void AddDrawn(CSkinCtrl& control) { drawn_.Add(control); }
  /// Gets the pen after the corner button, in the order added.
  void AddPen(CSkinCtrl& control, ChildControls::Pen pen = ChildControls::Pen::Taps) {
    pen_.Add(control, pen);
  }
  /// For a control that scrolls over the frame: backdrop and frame are composed in a picture of
  /// the panel's own, afresh for each drawing so that the corner button shows as it is pressed,
  /// and `lend` hands that picture to the control, which copies it under itself.
  void ComposeUnder(std::function<void(const CMemCanvas*)> lend) { lend_ = std::move(lend); }

 private:
  std::u16string_view frame_picture_;
  int corner_id_;
  ButtonPictures corner_pictures_;
  CSkinImage frame_;
  CSkinButton corner_;
  ChildControls drawn_;
  ChildControls pen_;
  std::function<void(const CMemCanvas*)> lend_;
  CMemCanvas composed_;
};

/// Creates a button on the host that draws over what lies beneath it.
void CreatePanelButton(CSkinButton& button, platform::Window& host, int id,
                       ButtonPictures pictures);
/// Creates a popup's title: white, outlined in black, centred in its band.
void CreatePanelTitle(CCaption& title, platform::Window& host, const platform::OptionalText& text);

/// The band of a popup's title, from the frame's top.
inline constexpr int kTitleTop = 20;
inline constexpr int kTitleBottom = 46;

/// The title's band across the frame, less `inset` at each side.
constexpr Rect TitleBand(const Rect& frame, int inset = 0) {
  return {frame.left + inset, frame.top + kTitleTop, frame.right - inset, frame.top + kTitleBottom};
}

}  // namespace vemla
