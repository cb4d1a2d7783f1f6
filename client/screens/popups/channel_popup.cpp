#include "client/screens/popups/channel_popup.h"

#include "client/model/data_center.h"
#include "client/ui/skin_files.h"

namespace vemla {
namespace {

constexpr int kInset = 10;

}  // namespace

void CRadioPopup::CreateContent(platform::Window& host) {
  choices_.Create(host);
  choices_.SetFont(24, platform::Font::kBold);
  choices_.SetRowHeight(kRowHeight);
  choices_.SetCheckImage(SkinFile(u"RadioCheck.png"));
  choices_.SetUncheckImage(SkinFile(u"RadioUnCheck.png"));
  // Read once: the list stays as it was when the popup opened.
  for (const auto& channel : CDataCenter::GetInstance().columns.items) {
    if (channel) choices_.AddItem(channel->title);
  }
  AddDrawn(choices_);
  AddPen(choices_, ChildControls::Pen::Drags);
  ComposeUnder([this](const CMemCanvas* composed) { choices_.SetBackgroundCanvas(composed); });
}

void CRadioPopup::LayoutContent(const Rect& frame) {
  // The choices are centred in the frame, or scroll in all of it but an inset at each end.
  const int height = choices_.GetContentHeight();
  const int room = frame.height() - 2 * kInset;
  int top = frame.top + kInset;
  int bottom = frame.bottom - kInset;
  if (height < room) {
    top += (room - height) / 2;
    bottom = top + height;
  }
  choices_.SetRect({frame.left + kInset, top, frame.right - kInset, bottom});
}

}  // namespace vemla
