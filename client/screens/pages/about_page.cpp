/*
 * Shows a fixed text filled in from the settings and the client's identity, with a button below it
 * for the user agreement. Create builds the controls and registers them for drawing and for the
 * pen, LayoutContent places them inside the content panel, and DrawBackground passes the composed
 * background to the text.
 */
#include "client/screens/pages/about_page.h"

#include "client/model/data_center.h"
#include "client/screens/nav_history.h"
#include "client/screens/pages/form_controls.h"
#include "platform/core/format.h"
#include "platform/core/settings.h"
#include "platform/gui/screen.h"

namespace vemla {

// The arguments must follow the order of the placeholders; the web site appears twice. In the
// serial, pf is padded to two digits and subpf to three: projid 1, pf 2, subpf 3, chid 4 and ci
// "ab" give 1_02003_4_ab.
std::u16string CAboutPage::AboutText(const CClientParams& client) {
  const platform::Settings settings = platform::ReadSettings();
  return Format(
      u"栗舟网（%s）是一个视频分享网站，人人都可以在这里观看、上传和分享视频。\r\n"
      u"\r\n"
      u"本“软件”（栗舟客户端）是一款集观看，上传，分享为一体的视频应用软件。\r\n"
      u"依托栗舟网强大的视频资源和技术优势，内容涵盖了最新电影，时下电视剧，爆笑小品、明星恶搞、"
      u"创意动画、音乐MV、情节短剧以及大量原创作品。\r\n"
      u"更流畅、更清晰！\r\n"
      u"\r\n"
      u"版本号：%sbeta\r\n"
      u"SN序列号：%d_%.2d%.3d_%d_%s\r\n"
      u"\r\n"
      u"栗舟网 版权所有\r\n"
      u"保留一切权利。\r\n"
      u"网址：%s\r\n"
      u"手机栗舟网：%s\r\n"
      u"客服电话：%s\r\n"
      u"客服邮件：%s\r\n",
      settings.web_site, client.ver, client.projid, client.pf, client.subpf, client.chid, client.ci,
      settings.web_site, settings.mobile_site, settings.support_phone, settings.support_email);
}

int CAboutPage::Create(platform::Window& host) {
  CreateFrame(host);
  about_.Create(host);
  about_.SetFont(22, platform::Font::kBold);
  about_.SetText(AboutText(CDataCenter::GetInstance().identity.params));
  about_.SetTextColor(platform::kWhite);
  form::MakeLabel(disclaimer_, host, u"免责声明：");
  form::MakeButton(look_, host, CMD_AGREEMENT, u"BtnLookNormal.png", u"BtnLookSel.png");
  AddDrawn(about_);
  AddDrawn(disclaimer_);
  AddDrawn(look_);
  AddPen(look_);
  AddPen(about_, ChildControls::Pen::Drags);
  // Nothing to request: coming back only uses up the flag.
  CNavHistory::GetInstance().ClearCameBack();
  // No reply will arrive to end the wait, so the page does it itself.
  platform::Screen::SetWaitCursor(false);
  return 1;
}

void CAboutPage::LayoutContent(const Rect&) {
  constexpr Rect panel = page_frame::kContentPanel;
  // The 87 units left under the text hold a gap of 10, the 48-high label and button row, and a
  // margin of 29.
  const Rect text = {panel.left + 25, panel.top + 30, panel.right - 25, panel.bottom - 87};
  const Rect label = {text.left, text.bottom + 10, text.left + 110, text.bottom + 58};
  about_.SetRect(text);
  disclaimer_.SetRect(label);
  look_.SetRect({label.right + 10, label.top, label.right + 122, label.bottom});
}

void CAboutPage::DrawBackground(Canvas& canvas) {
  CFramedPage::DrawBackground(canvas);
  about_.SetBackgroundCanvas(composed_background());
}

}  // namespace vemla
