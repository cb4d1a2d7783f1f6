// The download of the client's new version: a progress bar over the sign-in background, and a
// Cancel at the bottom right. The page owns the package record and the task that fills it, and
// stops the task before it lets either go.
#pragma once

#include "client/model/transfer_records.h"
#include "client/net/transfers/upgrade_download_task.h"
#include "client/screens/pages/page.h"
#include "client/screens/pages/page_commands.h"
#include "client/ui/progress_bar.h"
#include "client/ui/skin_image.h"
#include "client/ui/skin_label.h"
#include "client/ui/tappable_text.h"

namespace vemla {

class CUpgradeDownloadPage : public CPage, private UpgradeRole {
 public:
  /// The package's name, with what the version may hold that no file name can left out.
  static std::u16string PackageName(const OptionalText& version);

  ~CUpgradeDownloadPage() override { task_.Stop(); }
  /// The download stops with the page's release: at shut-down the page is destroyed only after
  /// the model and the connections that the task uses.
  void Release() override {
    task_.Stop();
    CPage::Release();
  }

  int Create(platform::Window& host) override;
  void Layout() override;
  UpgradeRole* upgrade() override { return this; }

  const CUpgradePackageInfo& package() const { return package_; }
  bool downloading() const { return task_.running(); }

 private:
  bool IsCurrentEnd() override { return ++ends_ == starts_; }
  void OnProgress() override;
  void RestartDownload() override;
  void StopDownload() override { task_.Stop(); }
  std::u16string PackagePath() const override;
  bool ReceivedWhole() const override;

  void StartDownload();

  CCaption title_;
  CProgressBar progress_;
  CUpgradePackageInfo package_;
  CUpgradeDownloadTask task_;
  CColorBox bottom_bar_;
  CTextPanel cancel_;
  // Every run tells its end once, in the order of the runs.
  int starts_ = 0;
  int ends_ = 0;
};

}  // namespace vemla
