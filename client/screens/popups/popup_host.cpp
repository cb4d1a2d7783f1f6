/*
 * Builds popup panels and runs them one at a time in a modal CFinderDlg over a darkened picture of
 * the owner window. CreatePopupPanel makes a panel from its type number alone, while the message
 * and question functions make theirs and add a text. Each show function here ends in RunPopup,
 * which owns the panel for the whole run. A panel's data has to be set before that call, because
 * the host builds the panel's controls as soon as it opens.
 */
#include "client/screens/popups/popup_host.h"

#include <algorithm>
#include <functional>

#include "client/screens/popups/channel_popup.h"
#include "client/screens/popups/comment_popup.h"
#include "client/screens/popups/menu_popup.h"
#include "client/screens/popups/message_popup.h"
#include "client/screens/popups/upgrade_popup.h"
#include "client/ui/ui_messages.h"
#include "platform/gui/screen.h"

namespace vemla {
namespace {

/// What remains visible of the window beneath a popup.
constexpr std::uint8_t kBackdropBrightness = 125;

// Answers null for a type without a menu description, so that CreatePopupPanel can go on to the
// other makers.
std::unique_ptr<CMenuPopup> MakeMenu(int type) {
  const MenuDescription* menu = FindMenu(type);
  return menu ? std::make_unique<CMenuPopup>(*menu) : nullptr;
}

// The makers capture nothing, so they convert to plain function pointers and the table can be
// constexpr.
struct PanelMaker {
  int type;
  std::unique_ptr<CPopupPanel> (*make)();
};

/// The panels that are not menus.
constexpr PanelMaker kPanelMakers[] = {
    {CMessagePopup::kType,
     []() -> std::unique_ptr<CPopupPanel> { return std::make_unique<CMessagePopup>(); }},
    {CCommentPopup::kType,
     []() -> std::unique_ptr<CPopupPanel> { return std::make_unique<CCommentPopup>(); }},
    {CRadioPopup::kType,
     []() -> std::unique_ptr<CPopupPanel> { return std::make_unique<CRadioPopup>(); }},
    // Without news: ShowUpgradePopup makes the prompt that shows them.
    {static_cast<int>(PopupType::OptionalUpgrade),
     []() -> std::unique_ptr<CPopupPanel> {
       return std::make_unique<CUpgradePopup>(std::nullopt);
     }},
    {static_cast<int>(PopupType::MandatoryUpgrade),
     []() -> std::unique_ptr<CPopupPanel> {
       return std::make_unique<CUpgradePopup>(std::nullopt);
     }},
};

}  // namespace

void CFinderDlg::OnOpen() {
  panel_.Create(*this);
  // Set only once the panel's controls exist: a resize that comes earlier is ignored by OnResize,
  // and the next line gives the panel its first rectangle instead.
  created_ = true;
  panel_.SetRect(ClientRect());
  panel_.Redraw();
}

void CFinderDlg::OnResize() {
  if (created_) panel_.SetRect(ClientRect());
}

void CFinderDlg::OnMessage(const platform::Message& message) {
  // Other messages must not end the run. The value is the tapped button's command id, which the
  // panel may turn into another answer in Result.
  if (message.id != WM_SKIN_COMMAND) return;
  platform::Screen::SetWaitCursor(true);
  EndModal(panel_.Result(message.value));
}

// Menus are tried first, then the table. A type found in neither gives null, which RunPopup
// answers with -1.
std::unique_ptr<CPopupPanel> CreatePopupPanel(int type) {
  std::unique_ptr<CPopupPanel> panel = MakeMenu(type);
  if (!panel) {
    const auto maker = std::ranges::find(kPanelMakers, type, &PanelMaker::type);
    if (maker != std::end(kPanelMakers)) panel = maker->make();
  }
  if (panel) panel->SetId(type);
  return panel;
}

CMemCanvas MakeDimmedSnapshot(platform::Window& window) {
  CMemCanvas snapshot;
  const platform::Image picture = window.Snapshot();
  // Where the canvas can't be made, it goes back uncreated and the panel paints plain black behind
  // its frame.
  if (snapshot.Create(picture.size()) == CMemCanvas::kCreated) {
    Canvas& canvas = *snapshot.canvas();
    canvas.Draw(picture, Point{});
    // The black has alpha 255 - 125 = 130, so a white pixel of 255 ends at about 125 and a black
    // one stays black.
    canvas.Fill(snapshot.GetRect(), platform::kBlack.WithAlpha(255 - kBackdropBrightness));
  }
  return snapshot;
}

int RunPopup(platform::Window& owner, std::unique_ptr<CPopupPanel> panel) {
  if (!panel) return -1;
  // Taken before the host opens, so the popup isn't in its own backdrop. The panel gets only a
  // pointer to this local, which therefore has to last until the run is over.
  const CMemCanvas snapshot = MakeDimmedSnapshot(owner);
  panel->SetBackdrop(&snapshot);
  CFinderDlg host(*panel);
  const int result = host.RunModal();
  // The host set the wait cursor as it ended.
  platform::Screen::SetWaitCursor(false);
  // The panel is a parameter and outlives the locals, so it is released here, while the backdrop
  // and the host still exist.
  panel->Release();
  return result;
}

int ShowFinderPopup(platform::Window& owner, PopupType type) {
  return RunPopup(owner, CreatePopupPanel(static_cast<int>(type)));
}

int ShowMessagePopup(platform::Window& owner, const std::u16string& text) {
  auto panel = std::make_unique<CMessagePopup>();
  // CreatePopupPanel would have set the id; a panel made directly needs it set here.
  panel->SetId(CMessagePopup::kType);
  panel->SetText(text);
  return RunPopup(owner, std::move(panel));
}

int ShowQuestionPopup(platform::Window& owner, const std::u16string& question) {
  auto panel = MakeMenu(static_cast<int>(PopupType::Question));
  panel->SetId(static_cast<int>(PopupType::Question));
  panel->SetQuestion(question);
  return RunPopup(owner, std::move(panel));
}

}  // namespace vemla
