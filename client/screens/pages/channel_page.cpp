#include "client/screens/pages/channel_page.h"

#include "client/model/data_center.h"
#include "client/net/request_manager.h"
#include "client/screens/nav_history.h"
#include "client/screens/pages/list_roles.h"
#include "client/ui/skin_files.h"
#include "platform/gui/screen.h"

namespace vemla {

int CChannelPage::Create(platform::Window& host) {
  CreateFrame(host);
  list_.Create(host);
  list_.SetItemBkNormal(SkinFile(u"ColumnItemNormalBk.png"));
  list_.SetItemBkSelected(SkinFile(u"ColumnItemSelBk.png"));
  list_.SetBackgroundCanvas(background());
  AddDrawn(list_);
  AddPen(list_, ChildControls::Pen::Drags);
  // The channels came with the sign-in: the stored request is left unstarted, and coming back only
  // uses up the flag.
  CNavHistory::GetInstance().ClearCameBack();
  FillList();
  return 1;
}

int CChannelPage::FillList() {
  const auto& channels = CDataCenter::GetInstance().columns.items;
  platform::Screen::SetWaitCursor(false);
  if (channels.empty()) return 1;
  // A reply that brings the channels again shows them once.
  list_.RemoveAll();
  for (const auto& channel : channels) list_.AddItem(channel);
  Layout();
  list_.Redraw();
  LoadListPictures(type(), 0);
  return 0;
}

void CChannelPage::OnThumbArrived(const platform::Payload& record) {
  list_.OnImageArrived(record.As<CColumnInfo>().get());
}

}  // namespace vemla
