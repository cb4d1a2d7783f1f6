#include "client/screens/pages/page_requests.h"

#include "client/net/request_manager.h"
#include "client/screens/nav_history.h"
#include "platform/gui/screen.h"

namespace vemla {

bool ShowHeldOrRequest() {
  CNavHistory& history = CNavHistory::GetInstance();
  if (history.IsCameBack()) {
    history.ClearCameBack();
    return true;
  }
  CRequestManager::GetInstance().StartRequest();
  platform::Screen::SetWaitCursor(true);
  return false;
}

void RunRequest(const CRequestInfo& request) {
  CRequestManager& requests = CRequestManager::GetInstance();
  requests.SetRequest(request);
  requests.StartRequest();
}

void RunRequestUnderWait(const CRequestInfo& request) {
  RunRequest(request);
  platform::Screen::SetWaitCursor(true);
}

}  // namespace vemla
