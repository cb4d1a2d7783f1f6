/*
 * Downloads the update package named by the model and shows how far it has come. Create lays out
 * the record, meaning the address, folder and file name, hands its address to the task and starts
 * the first run. The task and the progress bar share that record: OnProgress copies its byte
 * counts to the bar, and ReceivedWhole compares them. Starts are counted so that the end of a run
 * that was replaced can be told from the end of the current one.
 */
#include "client/screens/pages/upgrade_page.h"

#include "client/model/data_center.h"
#include "client/net/transfers/downloads.h"
#include "client/screens/nav_history.h"
#include "client/ui/skin_files.h"
#include "platform/core/paths.h"
#include "platform/gui/screen.h"

namespace vemla {
namespace {

/// The room that the package needs where it goes.
constexpr std::uint64_t kPackageSpace = 4194304;

}  // namespace

// Control characters and those that Windows forbids in file names are removed, not replaced:
// version 1.2:3 gives VemlaMobile_1.23.cab. Path separators are among them, so the version cannot
// change the folder.
std::u16string CUpgradeDownloadPage::PackageName(const OptionalText& version) {
  std::u16string safe(OrEmpty(version));
  std::erase_if(safe, [](char16_t c) {
    return c < 0x20 || std::u16string_view(u"\\/:*?\"<>|").find(c) != std::u16string_view::npos;
  });
  return Format(u"VemlaMobile_%s.cab", safe);
}

int CUpgradeDownloadPage::Create(platform::Window& host) {
  CPage::Create(host);
  title_.Create(host);
  title_.SetFont(32, platform::Font::kHeavy);
  title_.SetFormat(CSkinLabel::kCentred);
  title_.SetText(u"正在下载更新软件...");
  progress_.Create(host);
  progress_.SetBkImage(SkinFile(u"UpgradeProgressBk.png"));
  progress_.SetFillImage(SkinFile(u"UpgradeProgressFill.png"));
  progress_.SetFont(24, platform::Font::kBold);
  bottom_bar_.Create(host);
  bottom_bar_.SetColor(platform::kBlack);
  cancel_.Create(host);
  cancel_.SetFont(24, platform::Font::kBold);
  cancel_.SetText(u"取消");
  cancel_.SetId(CMD_CANCEL_UPGRADE);
  cancel_.SetBkColor(platform::kBlack);
  // The black bar is drawn before Cancel, which lies on its right end and would otherwise be
  // covered.
  for (CSkinCtrl* control :
       std::initializer_list<CSkinCtrl*>{&title_, &progress_, &bottom_bar_, &cancel_}) {
    AddDrawn(*control);
  }
  AddPen(cancel_);

  const CUpgradeInfo& upgrade = CDataCenter::GetInstance().upgrade.info;
  // The record has to be complete before StartDownload below, since the task works from the
  // pointer it is given.
  package_.url = upgrade.download_url;
  package_.folder =
      ChooseDownloadFolder(kPackageSpace).value_or(std::u16string(platform::kDocumentsFolder));
  package_.file_name = PackageName(upgrade.version);
  task_.SetWindow(host.mailbox());
  task_.SetPackage(&package_);
  // Nothing to show again: the download always starts afresh.
  CNavHistory::GetInstance().ClearCameBack();
  StartDownload();
  platform::Screen::SetWaitCursor(false);
  return 1;
}

void CUpgradeDownloadPage::Layout() {
  const Rect page = GetRect();
  // Everything is measured from the bottom edge: the bar takes the last 52 units, the progress bar
  // the 32 above it, and the title 32 more after a gap of 5.
  title_.SetRect({page.left, page.bottom - 121, page.right, page.bottom - 89});
  progress_.SetRect({page.left, page.bottom - 84, page.right, page.bottom - 52});
  bottom_bar_.SetRect({page.left, page.bottom - 52, page.right, page.bottom});
  cancel_.SetRect({page.right - 104, page.bottom - 52, page.right, page.bottom});
}

void CUpgradeDownloadPage::StartDownload() {
  // Counts successful starts alone. A failed one that was counted would put starts_ ahead of ends_
  // for good, and IsCurrentEnd would never be true again.
  if (task_.Start() == 0) ++starts_;
}

void CUpgradeDownloadPage::OnProgress() {
  progress_.SetTotal(static_cast<std::uint32_t>(package_.total_bytes));
  progress_.SetPos(static_cast<std::uint32_t>(package_.done_bytes));
}

void CUpgradeDownloadPage::RestartDownload() {
  // The stopped run still reports its end. After one restart starts_ is 2, so that report raises
  // ends_ to 1 and is ignored, and the new run's end makes it 2 and counts.
  task_.Stop();
  StartDownload();
}

std::u16string CUpgradeDownloadPage::PackagePath() const {
  return Format(u"%s\\%s", package_.folder, package_.file_name);
}

bool CUpgradeDownloadPage::ReceivedWhole() const {
  // A total of 0 means that no size is known yet; without this test 0 of 0 bytes would pass as a
  // finished package.
  return package_.total_bytes != 0 && package_.done_bytes == package_.total_bytes;
}

}  // namespace vemla
