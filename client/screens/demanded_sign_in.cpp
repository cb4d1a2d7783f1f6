/*
 * Carries an interrupted request across a new sign-in. Start saves the request and signs in,
 * OnSignedIn adds a login for a remembered user, and RunAgain repeats what was saved. stage_ says
 * which reply is awaited, while the request stored in the manager shows whether another has taken
 * its place; UnderWay needs both to agree.
 */
#include "client/screens/demanded_sign_in.h"

#include "client/model/data_center.h"
#include "client/net/request_builders.h"
#include "client/net/request_manager.h"
#include "client/screens/pages/page_requests.h"
#include "platform/gui/screen.h"

namespace vemla {
namespace {

bool Stored(RequestType type) {
  const auto& stored = CRequestManager::GetInstance().GetRequest();
  return stored && stored->request_type == type;
}

}  // namespace

void CDemandedSignIn::Start(bool new_client) {
  // A demand that the sign-in's own reply makes keeps the request of the first one.
  const auto& stored = CRequestManager::GetInstance().GetRequest();
  // With no earlier chain still running, its saved request is out of date.
  if (!UnderWay()) again_.reset();
  if (stored && stored->request_type != RequestType::SignIn &&
      stored->request_type != RequestType::Login) {
    // The sign-in and the login are steps of the chain itself, so they aren't saved for repeating.
    again_ = stored;
  }
  stage_ = Stage::SigningIn;
  CDataCenter& model = CDataCenter::GetInstance();
  if (new_client) model.identity.ResetClientCi();
  CRequestInfo sign_in;
  BuildSignInRequest(sign_in);
  RunRequest(sign_in);
}

bool CDemandedSignIn::OnSignedIn() {
  if (stage_ != Stage::SigningIn) return false;
  CDataCenter& model = CDataCenter::GetInstance();
  const CLoginInfo& remembered = model.login.remembered;
  if (model.current_user.signed_in && remembered.email && remembered.password &&
      remembered.is_save) {
    stage_ = Stage::LoggingIn;
    CRequestInfo login;
    BuildLoginRequest(login, remembered.email, remembered.password);
    RunRequest(login);
    return true;
  }
  RunAgain();
  return true;
}

bool CDemandedSignIn::OnLoggedIn() {
  if (stage_ != Stage::LoggingIn || !Stored(RequestType::Login)) return false;
  RunAgain();
  return true;
}

void CDemandedSignIn::RunAgain() {
  // Cleared before the request runs, so UnderWay and Hold already see the chain as ended.
  stage_ = Stage::None;
  // The reply fills the page, which then asks for its pictures itself.
  held_.reset();
  // Taken out as it is used, so one demand repeats it once.
  if (const auto request = std::exchange(again_, std::nullopt)) {
    RunRequest(*request);
  } else {
    platform::Screen::SetWaitCursor(false);
  }
}

std::optional<platform::Message> CDemandedSignIn::End() {
  const bool was_under_way = stage_ != Stage::None;
  stage_ = Stage::None;
  again_.reset();
  // With no chain under way the cursor is left as it is.
  if (was_under_way) platform::Screen::SetWaitCursor(false);
  return std::exchange(held_, std::nullopt);
}

bool CDemandedSignIn::UnderWay() const {
  switch (stage_) {
    case Stage::SigningIn: return Stored(RequestType::SignIn);
    case Stage::LoggingIn: return Stored(RequestType::Login);
    case Stage::None: return false;
  }
  return false;
}

bool CDemandedSignIn::Hold(const platform::Message& load) {
  if (!UnderWay()) {
    // What waited belonged to a page that the user has left.
    held_.reset();
    return false;
  }
  // A later load replaces an earlier one; just the newest waits.
  held_ = load;
  return true;
}

}  // namespace vemla
