// The download and upload manager pages: the transfers of one list in two tabs, those under way
// and those finished. The rows follow the transfer events while the page is on screen; a tap on a
// row asks the main dialog for the item's actions.
#pragma once

#include <array>
#include <string_view>

#include "client/net/transfers/transfer_book.h"
#include "client/screens/pages/page_frame.h"
#include "client/ui/lists/transfer_list.h"
#include "client/ui/tab_bar.h"

namespace vemla {

/// Where the two pages differ.
struct TransferPageKind {
  std::u16string_view title;
  std::array<std::u16string_view, 2> tabs;  ///< By TransferTab.
  std::u16string_view running_sign;
};

template <class List>
class CTransferManagerPage : public CFramedPage,
                             private TransferPage,
                             private TabsRole,
                             private TransfersRole {
 public:
  static const TransferPageKind kKind;

  CTransferManagerPage() : CFramedPage({.title = kKind.title}) {}

  int Create(platform::Window& host) override;
  TabsRole* tabs() override { return this; }
  TransfersRole* transfers() override { return this; }

  const List& rows() const { return list_; }
  const CTabBar& tab_bar() const { return tab_bar_; }

 private:
  void LayoutContent(const Rect& page) override;

  // TransferPage.
  void UpdateRow(const TransferRecord& item) override;
  void RefreshTab(TransferTab tab) override;
  // TabsRole.
  void OnTabChanged(int tab) override;
  // TransfersRole.
  TransferPage* transfer_page() override { return this; }
  void OnLoadThumbs(int first) override;
  void OnTransferThumbArrived(const platform::Payload& item) override;

  CTabBar tab_bar_;
  List list_;
};

using CDownloadPage = CTransferManagerPage<CDownloadList>;
using CUploadManagerPage = CTransferManagerPage<CUploadTaskList>;

// Defined with the pages' code; declared here so that no file building a page looks for a
// generic definition.
template <>
const TransferPageKind CDownloadPage::kKind;
template <>
const TransferPageKind CUploadManagerPage::kKind;

}  // namespace vemla
