#include "client/screens/pages/page_factory.h"

#include <algorithm>

#include "client/screens/pages/about_page.h"
#include "client/screens/pages/channel_page.h"
#include "client/screens/pages/comment_page.h"
#include "client/screens/pages/loading_page.h"
#include "client/screens/pages/login_page.h"
#include "client/screens/pages/mail_share_page.h"
#include "client/screens/pages/my_space_page.h"
#include "client/screens/pages/my_upload_page.h"
#include "client/screens/pages/post_comment_page.h"
#include "client/screens/pages/register_page.h"
#include "client/screens/pages/search_page.h"
#include "client/screens/pages/settings_page.h"
#include "client/screens/pages/transfer_pages.h"
#include "client/screens/pages/upgrade_page.h"
#include "client/screens/pages/upload_page.h"
#include "client/screens/pages/video_detail_page.h"
#include "client/screens/pages/video_list_pages.h"

namespace vemla {
namespace {

template <class Page>
std::unique_ptr<CPage> Make() {
  return std::make_unique<Page>();
}

template <PageType kType>
std::unique_ptr<CPage> MakeVideoList() {
  return std::make_unique<CVideoListPages>(VideoListPageKindOf(kType));
}

constexpr PageKind kPageKinds[] = {
    {PageType::Loading, PageBackground::SignIn, Make<CLoadingPage>},
    {PageType::Featured, PageBackground::Normal, MakeVideoList<PageType::Featured>},
    {PageType::Channels, PageBackground::Normal, Make<CChannelPage>},
    {PageType::VideoList, PageBackground::Normal, MakeVideoList<PageType::VideoList>},
    {PageType::VideoDetail, PageBackground::Normal, Make<CVideoDetailPage>},
    {PageType::Search, PageBackground::Normal, Make<CSearchPage>},
    {PageType::Favorites, PageBackground::Normal, MakeVideoList<PageType::Favorites>},
    {PageType::History, PageBackground::Normal, MakeVideoList<PageType::History>},
    {PageType::Comments, PageBackground::Normal, Make<CCommentPage>},
    {PageType::Settings, PageBackground::Normal, Make<CSettingsPage>},
    {PageType::Upload, PageBackground::Normal, Make<CUploadPage>},
    {PageType::Downloads, PageBackground::Normal, Make<CDownloadPage>},
    {PageType::UploadManager, PageBackground::Normal, Make<CUploadManagerPage>},
    {PageType::UpgradeDownload, PageBackground::SignIn, Make<CUpgradeDownloadPage>},
    {PageType::Login, PageBackground::Normal, Make<CLoginPage>},
    {PageType::Register, PageBackground::Normal, Make<CRegisterPage>},
    {PageType::MySpace, PageBackground::Normal, Make<CMySpacePage>},
    {PageType::MailShare, PageBackground::Normal, Make<CMailSharePage>},
    {PageType::MyUploads, PageBackground::Normal, Make<CMyUploadPage>},
    {PageType::PostComment, PageBackground::Normal, Make<CPostCommentPage>},
    {PageType::About, PageBackground::Normal, Make<CAboutPage>},
};

}  // namespace

const PageKind* FindPageKind(PageType type) {
  const auto kind = std::ranges::find(kPageKinds, type, &PageKind::type);
  return kind == std::end(kPageKinds) ? nullptr : kind;
}

}  // namespace vemla
