/*
 * Implements both transfer manager pages from one template, with the list type deciding which of
 * the model's lists is shown and whether thumbnails are loaded. Create builds the tabs and the
 * list, then fills the list through RefreshTab, which a tab change also uses. RefreshTab rebuilds
 * the rows from the model, while UpdateRow passes a single record to the list without a rebuild.
 * The page keeps no transfer data of its own apart from the rows.
 */
#include "client/screens/pages/transfer_pages.h"

#include <optional>
#include <type_traits>

#include "client/model/data_center.h"
#include "client/net/request_manager.h"
#include "client/screens/nav_history.h"
#include "client/ui/skin_files.h"
#include "platform/gui/screen.h"

namespace vemla {
namespace {

// Chosen at compile time, so the upload page contains no picture requests at all.
template <class List>
constexpr bool IsDownloadList = std::is_same_v<List, CDownloadList>;

/// The tab of that id, or none.
std::optional<TransferTab> TabOf(int id) {
  // Compared value by value rather than cast, so that an id outside the two tabs gives none
  // instead of an invalid TransferTab.
  if (id == static_cast<int>(TransferTab::Unfinished)) return TransferTab::Unfinished;
  if (id == static_cast<int>(TransferTab::Finished)) return TransferTab::Finished;
  return std::nullopt;
}

template <class List>
TransferList& TransfersOf() {
  CDataCenter& model = CDataCenter::GetInstance();
  if constexpr (IsDownloadList<List>) {
    return model.downloads;
  } else {
    return model.uploads;
  }
}

}  // namespace

// Specialised per page because the generic code reads kKind for the title, the tab texts and the
// sign of a running transfer.
template <>
const TransferPageKind CDownloadPage::kKind = {
    u"下载管理", {u"正在下载", u"下载完成"}, u"DownloadSign.png"};
template <>
const TransferPageKind CUploadManagerPage::kKind = {
    u"上传管理", {u"正在上传", u"上传完成"}, u"UploadSign.png"};

template <class List>
int CTransferManagerPage<List>::Create(platform::Window& host) {
  CreateFrame(host);
  tab_bar_.Create(host);
  tab_bar_.SetFont(24, platform::Font::kBold);
  // The index serves as the tab's id and is later compared with TransferTab values, so the order
  // of kKind.tabs must follow that enum.
  for (int id = 0; id < static_cast<int>(kKind.tabs.size()); ++id) {
    tab_bar_.AddTab(std::u16string(kKind.tabs[id]), id);
  }
  // Must come before the RefreshTab call below, which returns without filling the list when its
  // tab is not the current one.
  tab_bar_.SetCurrent(static_cast<int>(TransferTab::Unfinished));

  list_.Create(host);
  list_.SetItemBkNormal(SkinFile(u"VideoItemNormalBk.png"));
  list_.SetItemBkSelected(SkinFile(u"VideoItemSelBk.png"));
  list_.SetProgressBkImage(SkinFile(u"LoadProgressBarBk.png"));
  list_.SetProgressFillImage(SkinFile(u"LoadProgressBar.png"));
  const std::u16string signs[] = {SkinFile(kKind.running_sign), SkinFile(u"WaitSign.png"),
                                  SkinFile(u"PauseSign.png"), SkinFile(u"ErrorSign.png"),
                                  SkinFile(u"FinishSign.png")};
  list_.SetStatusSigns({signs[0], signs[1], signs[2], signs[3], signs[4]});
  list_.SetBackgroundCanvas(background());

  AddDrawn(tab_bar_);
  AddDrawn(list_);
  AddPen(tab_bar_);
  AddPen(list_, ChildControls::Pen::Drags);

  // The page shows the model as it is; coming back only uses up the flag.
  CNavHistory::GetInstance().ClearCameBack();
  RefreshTab(TransferTab::Unfinished);
  platform::Screen::SetWaitCursor(false);
  return 1;
}

template <class List>
void CTransferManagerPage<List>::LayoutContent(const Rect& page) {
  tab_bar_.SetRect(page_frame::Tabs(page));
  list_.SetRect(page_frame::TabbedList(page));
}

template <class List>
void CTransferManagerPage<List>::UpdateRow(const TransferRecord& item) {
  list_.UpdateProgress(&item);
}

template <class List>
void CTransferManagerPage<List>::RefreshTab(TransferTab tab) {
  // A change in the hidden tab needs no work now: its rows are built from the model when the user
  // opens it.
  if (tab_bar_.GetCurrent() != static_cast<int>(tab)) return;
  list_.RemoveAll();
  using Record = typename List::Record;
  for (const auto& item : TransfersOf<List>().ItemsOf(tab)) {
    // The cast is unchecked. It holds as long as the model's download and upload lists contain
    // nothing but records of the matching type.
    list_.AddItem(std::static_pointer_cast<Record>(item));
  }
  list_.Layout();
  list_.Redraw();
  if constexpr (IsDownloadList<List>) {
    CRequestManager::GetInstance().LoadPictures(PictureList::Downloads, 0, tab);
  }
}

template <class List>
void CTransferManagerPage<List>::OnTabChanged(int tab) {
  // RefreshTab compares with the tab bar's current tab, so the bar must already have switched when
  // this is called.
  if (const auto shown = TabOf(tab)) RefreshTab(*shown);
}

template <class List>
void CTransferManagerPage<List>::OnLoadThumbs(int first) {
  // For uploads the whole body drops out. For downloads, loading starts at the given row of the
  // tab on screen.
  if constexpr (IsDownloadList<List>) {
    if (const auto tab = TabOf(tab_bar_.GetCurrent())) {
      CRequestManager::GetInstance().LoadPictures(PictureList::Downloads, first, *tab);
    }
  }
}

template <class List>
void CTransferManagerPage<List>::OnTransferThumbArrived(const platform::Payload& item) {
  if constexpr (IsDownloadList<List>) list_.OnImageArrived(item.As<CDownloadInfo>().get());
}

// The member definitions live here and not in the header, so these two lines produce the code that
// other files link to. A further list type would need its own instantiation and its own kKind.
template class CTransferManagerPage<CDownloadList>;
template class CTransferManagerPage<CUploadTaskList>;

}  // namespace vemla
