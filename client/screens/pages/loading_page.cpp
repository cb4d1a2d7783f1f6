/*
 * Starts the pending request before handing creation, and its result, to CPage.
 */
#include "client/screens/pages/loading_page.h"

#include "client/net/request_manager.h"

namespace vemla {

int CLoadingPage::Create(platform::Window& host) {
  CRequestManager::GetInstance().StartRequest();
  return CPage::Create(host);
}

}  // namespace vemla
