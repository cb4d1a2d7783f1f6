// Runs a popup panel modally over a dimmed picture of the window beneath it. The panel fills the
// host; a tap on one of its buttons ends the run with the button's command id, which the show
// function returns.
#pragma once

#include <memory>
#include <string>

#include "client/screens/popups/popup_panel.h"
#include "client/ui/mem_canvas.h"
#include "platform/gui/window.h"

namespace vemla {

enum class PopupType {
  UserSpace = 1,
  Share = 2,
  Exit = 3,
  ChannelChoice = 4,
  Upload = 5,
  Message = 6,
  Comment = 7,
  RunningDownload = 8,
  StoppedDownload = 9,
  FinishedDownload = 10,
  RunningUpload = 11,
  StoppedUpload = 12,
  FinishedUpload = 13,
  OptionalUpgrade = 14,
  MandatoryUpgrade = 15,
  Question = 16,
  HistoryItem = 17,
  Options = 18,
  OptionsSignedIn = 19,
};

class CFinderDlg : public platform::Window {
 public:
  explicit CFinderDlg(CPopupPanel& panel) : panel_(panel) { SetTitle(u"栗舟"); }

  const CPopupPanel& panel() const { return panel_; }

 private:
  void OnOpen() override;
  void OnResize() override;
  void OnPaint(Canvas& canvas) override { panel_.Draw(canvas); }
  void OnMessage(const platform::Message& message) override;
  void OnPenDown(const PenEvent& pen) override { panel_.OnPenDown(pen); }
  void OnPenMove(const PenEvent& pen) override { panel_.OnPenMove(pen); }
  void OnPenUp(const PenEvent& pen) override { panel_.OnPenUp(pen); }
  // Enter and Escape do nothing: only a button of the panel ends the popup.

  CPopupPanel& panel_;
  bool created_ = false;
};

/// A new panel of the type, its id set to the type; null for a type that has none.
std::unique_ptr<CPopupPanel> CreatePopupPanel(int type);

/// The window's picture at 125/255 of its brightness, over black.
CMemCanvas MakeDimmedSnapshot(platform::Window& window);

/// The shared show sequence, for a panel whose data is set. -1 for no panel, and when the program
/// is quitting.
int RunPopup(platform::Window& owner, std::unique_ptr<CPopupPanel> panel);

/// The command of the tapped button; for the channel choice the chosen index, or -1.
int ShowFinderPopup(platform::Window& owner, PopupType type);
/// Returns once the user has closed it: 1 (the close button).
int ShowMessagePopup(platform::Window& owner, const std::u16string& text);
/// CMD_YES or CMD_CANCEL.
int ShowQuestionPopup(platform::Window& owner, const std::u16string& question);

}  // namespace vemla
