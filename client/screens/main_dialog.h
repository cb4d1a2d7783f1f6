// The client's one dialog, which runs for the whole life of the program. It hosts one page at a
// time, wires the model and the network client to its window at the start and tears them down at
// the end, and turns every user action and every finished request into a page, a popup or a
// request. Its handlers are split by concern: main_navigation.cpp, main_commands.cpp,
// main_completions.cpp and main_upgrade.cpp.
#pragma once

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>

#include "client/model/content_records.h"
#include "client/model/request_info.h"
#include "client/model/transfer_records.h"
#include "client/net/request_status.h"
#include "client/player/player_dialog.h"
#include "client/screens/demanded_sign_in.h"
#include "client/screens/input_dialog.h"
#include "client/screens/nav_history.h"
#include "client/screens/pages/list_roles.h"
#include "client/screens/pages/page.h"
#include "client/screens/server_status.h"
#include "client/ui/mem_canvas.h"
#include "platform/gui/window.h"

namespace vemla {

using PlayMode = PlayerMode;

/// The player: returns when the video has been closed.
using VideoPlayer = std::function<void(const std::u16string& title, const std::u16string& address,
                                       PlayMode mode, const platform::OptionalText& duration)>;

class CMainDlg : public platform::Window, private ServerActions {
 public:
  static constexpr std::u16string_view kTitle = u"栗舟";

  CMainDlg();
  ~CMainDlg() override;

  /// False, leaving the page on screen, for a type that has no page; type None closes the client.
  bool ShowPage(PageType type);
  /// Tears the client down, once, and ends the dialog.
  void CloseClient();
  /// Refuses an address that can't be played, with a message; else plays it and returns when the
  /// player closes. Either way the screen is upright again afterwards.
  void PlayVideoChecked(const platform::OptionalText& title, const platform::OptionalText& address,
                        PlayMode mode, const platform::OptionalText& duration);
  void SetPlayer(VideoPlayer player) { player_ = std::move(player); }

  CPage* page() const { return page_.get(); }
  bool closing() const { return closing_; }

 private:
  // The frame: main_dialog.cpp.
  bool HasOkButton() const override { return true; }
  void OnOpen() override;
  void OnResize() override;
  void OnPaint(Canvas& canvas) override;
  void OnPenDown(const PenEvent& pen) override;
  void OnPenMove(const PenEvent& pen) override;
  void OnPenUp(const PenEvent& pen) override;
  void OnOkButton() override;
  // No OnKey: the phone's Back key (Escape) is taken from the system and does nothing, and Enter
  // is swallowed; the pages' own buttons are the way out.
  void OnQuit() override { CloseClient(); }
  void OnMessage(const platform::Message& message) override;
  void ApplyFullScreenLayout();
  void LoadBackgrounds();

  static constexpr int kFirstPage = 0;
  /// A request that shows a page, with no parameters.
  static CRequestInfo PageOnly(PageType page, RequestType request = RequestType::None) {
    return {.page_type = page, .request_type = request};
  }

  /// The current page in its role, when it is one of the types; else none.
  template <class Role>
  Role* PageAs(Role* (CPage::*role)(), std::initializer_list<PageType> types) const;
  bool IsCurrent(PageType type) const { return page_ && page_->type() == type; }

  // Navigation: main_navigation.cpp.
  void Forward(const CRequestInfo& request);
  void TopLevel(const CRequestInfo& request);
  void Replace(const CRequestInfo& request);
  /// To the login page; the wanted page is shown once the user has signed in, if there is one.
  void LoginDetour(CRequestInfo request, bool keep_as_pending);
  /// Forward when signed in, else through the login page.
  void ForwardSignedIn(const CRequestInfo& request);
  void NavigateBack();
  void ShowFeaturedTopLevel();
  void OnNavTab(int tab);
  void RunUserSpaceMenu();
  void RunUploadMenu();
  void RunOptionsMenu();
  void RunShareMenu();
  void Logout();
  bool SignedIn() const;

  // User actions: main_commands.cpp.
  void OnSkinCommand(int command);
  void OnUserAction(const platform::Message& message);
  void OpenVideo(const platform::Payload& record);
  void OpenRelatedVideo(const std::shared_ptr<VideoRecord>& record);
  void PlayFromDetails(bool clear);
  void AddDownload();
  void ItemAction(RequestType type);
  void ClearCache();
  void OpenUrlInBrowser(const std::u16string& address);
  void ShareVideoBySms();
  /// The popup of the item's state, and what the user chose in it.
  void OnTransferChosen(const std::shared_ptr<CDownloadInfo>& download,
                        const std::shared_ptr<CUploadInfo>& upload);

  // Finished requests: main_completions.cpp.
  void OnCompletion(const platform::Message& message);
  /// True when the reply may be used.
  bool ReplyUsable(const CRequestOutcome& outcome) {
    return status_.CheckServerStatus(*this, outcome) == StatusAnswer::Use;
  }
  void OnSignInDone();
  void OnListDone(platform::MessageId reply);
  void OnListPicture(const platform::Message& message);
  /// The row of the list on screen, when the message is one of that list's.
  const ListRoleRow* ListOnScreen(platform::MessageId ListRoleRow::*message,
                                  platform::MessageId id) const;
  void OnLoginDone();
  void OnRegisterDone();
  void OnActionDone(MessageKind kind);
  void OnPutCommentDone();
  void OnUpdateDone();
  void OnUrlFetchDone();
  /// After a successful login or registration: the page that the user wanted; else the featured
  /// page after a login, and the page below the login page after a registration.
  void AfterSignIn(bool registered);

  // ServerActions.
  void SignInAgain(bool new_client) override;
  bool OfferOptionalUpgrade() override;
  void DemandUpgrade() override;

  // The upgrade: main_upgrade.cpp.
  void OnStartUpgrade(bool optional);
  void OnUpgradeDownloadEvent(int event);
  void CancelUpgradeDownload();
  /// The page of a transfer list, when it is the one shown.
  TransferPage* TransferPageOf(PageType type) const;

  std::shared_ptr<CPage> page_;
  CMemCanvas sign_in_background_;
  CMemCanvas normal_background_;
  bool playing_ = false;
  bool closing_ = false;
  CServerStatus status_{*this};
  CDemandedSignIn demand_;
  CShellServices shell_;
  VideoPlayer player_;
};

template <class Role>
Role* CMainDlg::PageAs(Role* (CPage::*role)(), std::initializer_list<PageType> types) const {
  if (!page_ || std::ranges::find(types, page_->type()) == types.end()) return nullptr;
  return (page_.get()->*role)();
}

/// Runs the client: the main dialog, modally, until it ends.
int RunClient();

}  // namespace vemla
