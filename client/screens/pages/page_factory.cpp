#include "client/screens/pages/page_factory.h"

#include <algorithm>

#include "client/screens/pages/loading_page.h"
#include "client/screens/pages/settings_page.h"

namespace vemla {
namespace {

template <class Page>
std::unique_ptr<CPage> Make() {
  return std::make_unique<Page>();
}

constexpr PageKind kPageKinds[] = {
    {PageType::Loading, PageBackground::SignIn, Make<CLoadingPage>},
    {PageType::Settings, PageBackground::Normal, Make<CSettingsPage>},
};

}  // namespace

const PageKind* FindPageKind(PageType type) {
  const auto kind = std::ranges::find(kPageKinds, type, &PageKind::type);
  return kind == std::end(kPageKinds) ? nullptr : kind;
}

}  // namespace vemla
