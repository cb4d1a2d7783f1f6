// The main dialog's moves between pages: forward, to a top-level page, in place, through the login
// page, and back; the navigation tabs and the menus that they open.
#include "client/model/data_center.h"
#include "client/net/request_builders.h"
#include "client/net/request_manager.h"
#include "client/screens/main_dialog.h"
#include "client/screens/pages/page_factory.h"
#include "client/screens/pages/page_requests.h"
#include "client/screens/popups/popup_host.h"
#include "platform/core/settings.h"
#include "platform/gui/screen.h"

namespace vemla {
namespace {

// The tab numbers that OnNavTab receives as a plain int; any other number is ignored there.
enum NavTab {
  kFeaturedTab = 0,
  kChannelsTab = 1,
  kUserSpaceTab = 2,
  kUploadTab = 3,
  kOptionsTab = 4
};

// The menus' answers.
enum MenuChoice {
  kMySpace = 2,
  kMyFavorites = 3,
  kMyUploads = 4,
  kWatchHistory = 5,
  kSmsShare = 6,
  kMailShare = 7,
  kUploadForm = 9,
  kUploadManager = 10,
  kDownloadManager = 11,
  kLogin = 12,
  kLogout = 13,
};

// Records the request in the history and hands it to the request manager before ShowPage, because
// a new page consults both while it is being created: the came-back flag that CAboutPage clears,
// for one, belongs to the history.
void Navigate(CMainDlg& dialog, const CRequestInfo& request, CNavHistory::Mode mode) {
  // A type without a page leaves the history as it is.
  if (!FindPageKind(request.page_type)) return;
  // With A on the back stack and B current, going to C leaves A and B on the stack for Push, A
  // alone for Replace, and an empty stack for Restart.
  CNavHistory::GetInstance().SetCurrent(request, mode);
  CRequestManager::GetInstance().SetRequest(request);
  dialog.ShowPage(request.page_type);
}

}  // namespace

bool CMainDlg::SignedIn() const { return CDataCenter::GetInstance().current_user.signed_in; }

void CMainDlg::Forward(const CRequestInfo& request) {
  Navigate(*this, request, CNavHistory::Mode::Push);
}

void CMainDlg::TopLevel(const CRequestInfo& request) {
  Navigate(*this, request, CNavHistory::Mode::Restart);
}

void CMainDlg::Replace(const CRequestInfo& request) {
  Navigate(*this, request, CNavHistory::Mode::Replace);
}

void CMainDlg::ShowFeaturedTopLevel() {
  CRequestInfo featured;
  BuildIndexRequest(featured, kFirstPage);
  TopLevel(featured);
}

// Takes the request by value because the same object is reused for the login page. The wanted page
// has to be saved first, since Clear wipes it. Passing false also erases a page left pending by an
// earlier detour. The login page is pushed, so Back returns to the page the user was on.
void CMainDlg::LoginDetour(CRequestInfo request, bool keep_as_pending) {
  CNavHistory::GetInstance().SetPending(keep_as_pending ? std::optional(request) : std::nullopt);
  request.Clear();
  request.page_type = PageType::Login;
  request.request_type = RequestType::Login;
  Forward(request);
}

void CMainDlg::ForwardSignedIn(const CRequestInfo& request) {
  SignedIn() ? Forward(request) : LoginDetour(request, true);
}

void CMainDlg::NavigateBack() {
  CNavHistory& history = CNavHistory::GetInstance();
  // Copied before GoBack, which overwrites the current entry; the type is needed below to tell a
  // step from one video to another.
  const PageType left = history.GetCurrent() ? history.GetCurrent()->page_type : PageType::None;
  // With an empty back stack the page on screen simply stays.
  if (!history.GoBack()) return;
  const CRequestInfo& current = *history.GetCurrent();
  if (current.page_type == PageType::Loading) {
    // The sign-in lies at the bottom of the history: the featured page stands in for it.
    history.ClearCameBack();
    ShowFeaturedTopLevel();
    return;
  }
  // A related video's details go back to the video before, which the model no longer holds.
  if (current.page_type == PageType::VideoDetail && left == PageType::VideoDetail) {
    // Going back from video B to video A, the model still holds B; with the flag cleared, the new
    // page does not take B's details for A's.
    history.ClearCameBack();
  }
  // This does not go through Navigate, whose SetCurrent would clear the came-back flag that GoBack
  // has just set. An entry of type None also reaches ShowPage this way, and closes the client.
  CRequestManager::GetInstance().SetRequest(current);
  ShowPage(current.page_type);
}

void CMainDlg::OnNavTab(int tab) {
  switch (tab) {
    case kFeaturedTab: ShowFeaturedTopLevel(); break;
    case kChannelsTab: {
      CRequestInfo channels;
      BuildColumnCateRequest(channels);
      TopLevel(channels);
      break;
    }
    case kUserSpaceTab: RunUserSpaceMenu(); break;
    case kUploadTab: RunUploadMenu(); break;
    case kOptionsTab: RunOptionsMenu(); break;
    default: break;
  }
}

// All four destinations need a signed-in user, so the choice is only built here and
// ForwardSignedIn decides whether the login page comes first. Any other answer from the popup
// returns before the empty request can be used.
void CMainDlg::RunUserSpaceMenu() {
  CRequestInfo wanted;
  switch (ShowFinderPopup(*this, PopupType::UserSpace)) {
    case kMySpace: wanted = PageOnly(PageType::MySpace, RequestType::MySpace); break;
    case kMyFavorites: BuildMyFavorRequest(wanted, kFirstPage); break;
    case kMyUploads: BuildMyUploadsRequest(wanted, RequestType::UploadSuccess, kFirstPage); break;
    case kWatchHistory: wanted = PageOnly(PageType::History, RequestType::HistoryPage); break;
    default: return;
  }
  ForwardSignedIn(wanted);
}

void CMainDlg::RunUploadMenu() {
  switch (ShowFinderPopup(*this, PopupType::Upload)) {
    case kUploadForm: return ForwardSignedIn(PageOnly(PageType::Upload));
    case kUploadManager: return ForwardSignedIn(PageOnly(PageType::UploadManager));
    default: return;
  }
}

// The popup is picked by the sign-in state. Its answers mix MenuChoice values with CMD_ commands
// in one switch, so a new value that repeats another will not compile.
void CMainDlg::RunOptionsMenu() {
  const bool signed_in = SignedIn();
  switch (ShowFinderPopup(*this, signed_in ? PopupType::OptionsSignedIn : PopupType::Options)) {
    case CMD_EXIT: return CloseClient();
    case kDownloadManager: return Forward(PageOnly(PageType::Downloads));
    case kLogin:
      // The user asked for the login itself, so a page still pending from an abandoned detour must
      // not appear after it.
      CNavHistory::GetInstance().SetPending(std::nullopt);
      return Forward(PageOnly(PageType::Login, RequestType::Login));
    case kLogout: return Logout();
    case CMD_SETTINGS: return Forward(PageOnly(PageType::Settings));
    case CMD_MOBILE_SITE: return OpenUrlInBrowser(platform::ReadSettings().mobile_site);
    case CMD_ABOUT: return Forward(PageOnly(PageType::About));
    default: return;
  }
}

void CMainDlg::RunShareMenu() {
  switch (ShowFinderPopup(*this, PopupType::Share)) {
    // The request passed to LoginDetour is a mere filler: with false it is neither kept nor shown,
    // and nothing is pending after the login.
    case kSmsShare:
      // The SMS share has no page of its own to come back to.
      if (!SignedIn()) return LoginDetour(PageOnly(PageType::Login), false);
      ShareVideoBySms();
      return;
    case kMailShare: return ForwardSignedIn(PageOnly(PageType::MailShare, RequestType::Share));
    default: return;
  }
}

// Issues the logout request before the user is cleared from the model, then removes the account's
// traces from the history. With Featured, MySpace and VideoDetail on the stack, Featured and
// VideoDetail remain, and Back from the login page shows VideoDetail.
void CMainDlg::Logout() {
  platform::Screen::SetWaitCursor(true);
  CRequestInfo request = PageOnly(PageType::MySpace, RequestType::Logout);
  RunRequest(request);
  CDataCenter::GetInstance().ClearCurrentUser();
  CNavHistory& history = CNavHistory::GetInstance();
  history.DropAccountPages();
  history.SetPending(std::nullopt);
  request = PageOnly(PageType::Login, RequestType::Login);
  // DropAccountPages filters the back stack but not the current entry, so Replace is needed to
  // keep Back from returning to the page where the user logged out.
  history.SetCurrent(request, CNavHistory::Mode::Replace);
  ShowPage(PageType::Login);
  platform::Screen::SetWaitCursor(false);
}

}  // namespace vemla
