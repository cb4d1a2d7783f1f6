// The main dialog's part in an upgrade: the prompts that the service's replies ask for, the
// download page over the page the user was on (or over the end of the client, when the upgrade
// is demanded), and the package handed to the installer once the client has closed.
#include "client/model/data_center.h"
#include "client/net/request_manager.h"
#include "client/net/task_messages.h"
#include "client/net/transfers/upgrade_download_task.h"
#include "client/screens/main_dialog.h"
#include "client/screens/popups/popup_host.h"
#include "client/screens/popups/upgrade_popup.h"
#include "client/screens/shell_messages.h"
#include "client/screens/upgrade_reminder.h"
#include "platform/core/paths.h"
#include "platform/core/process.h"
#include "platform/core/settings.h"
#include "platform/gui/screen.h"

namespace vemla {

bool CMainDlg::OfferOptionalUpgrade() {
  platform::Screen::SetWaitCursor(false);
  const CUpgradeInfo& upgrade = CDataCenter::GetInstance().upgrade.info;
  if (!CheckUpgradeReminder(upgrade)) return false;
  if (ShowUpgradePopup(*this, static_cast<int>(PopupType::OptionalUpgrade), upgrade.new_features) !=
      CMD_UPGRADE) {
    return false;
  }
  mailbox().Post({.id = WM_START_UPGRADE, .value = 1});
  return true;
}

void CMainDlg::DemandUpgrade() {
  const CUpgradeInfo& upgrade = CDataCenter::GetInstance().upgrade.info;
  const bool accepted = ShowUpgradePopup(*this, static_cast<int>(PopupType::MandatoryUpgrade),
                                         upgrade.new_features) == CMD_UPGRADE;
  mailbox().Post({.id = accepted ? WM_START_UPGRADE : WM_EXIT_CLIENT, .value = 0});
}

void CMainDlg::OnStartUpgrade(bool optional) {
  // Going back from the download page after a demanded upgrade ends the client.
  if (!optional) CNavHistory::GetInstance().SetCurrent({}, CNavHistory::Mode::Replace);
  Forward({.page_type = PageType::UpgradeDownload});
}

void CMainDlg::OnUpgradeDownloadEvent(int event) {
  UpgradeRole* page = PageAs(&CPage::upgrade, {PageType::UpgradeDownload});
  if (!page) return;
  switch (static_cast<UpgradeDownloadEvent>(event)) {
    case UpgradeDownloadEvent::Progress: page->OnProgress(); return;
    case UpgradeDownloadEvent::Done: {
      if (!page->IsCurrentEnd()) return;
      const auto package = platform::HostPath(page->PackagePath());
      CloseClient();
      // The task gave the package its name only once its signature had verified.
      if (package) {
        platform::Process::Start(platform::ReadSettings().installer, {package->u16string()});
      }
      return;
    }
    case UpgradeDownloadEvent::Failed:
      if (!page->IsCurrentEnd()) return;
      if (page->ReceivedWhole()) {
        // All of it came, but not signed by the service: the task deleted it.
        ShowMessagePopup(*this, u"更新文件未通过签名验证，已被删除");
        if (PageAs(&CPage::upgrade, {PageType::UpgradeDownload}) == page) NavigateBack();
        return;
      }
      if (ShowQuestionPopup(*this, u"更新文件中断，是否继续？") == CMD_YES) {
        // The page may have gone while the question was up.
        if (PageAs(&CPage::upgrade, {PageType::UpgradeDownload}) == page) page->RestartDownload();
      } else if (PageAs(&CPage::upgrade, {PageType::UpgradeDownload}) == page) {
        NavigateBack();
      }
      return;
  }
}

void CMainDlg::CancelUpgradeDownload() {
  UpgradeRole* page = PageAs(&CPage::upgrade, {PageType::UpgradeDownload});
  if (!page) return;
  if (ShowQuestionPopup(*this, u"正在下载更新软件，是否取消？") != CMD_YES) return;
  if (PageAs(&CPage::upgrade, {PageType::UpgradeDownload}) != page) return;
  page->StopDownload();
  NavigateBack();
}

}  // namespace vemla
