#include "client/screens/pages/page_factory.h"

#include <algorithm>

#include "client/screens/pages/channel_page.h"
#include "client/screens/pages/comment_page.h"
#include "client/screens/pages/loading_page.h"
#include "client/screens/pages/search_page.h"
#include "client/screens/pages/settings_page.h"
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
};

}  // namespace

const PageKind* FindPageKind(PageType type) {
  const auto kind = std::ranges::find(kPageKinds, type, &PageKind::type);
  return kind == std::end(kPageKinds) ? nullptr : kind;
}

}  // namespace vemla
