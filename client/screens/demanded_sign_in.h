// A new sign-in that a reply demanded, from the demand to the request that runs once more after
// it. The service forgets the account with the old session, so a user who was signed in with a
// remembered login is logged in again on the way. While the sign-in runs, the pictures that pages
// ask for wait: a loader queued behind it would take its place and stop it.
#pragma once

#include <optional>

#include "client/model/request_info.h"
#include "platform/core/message.h"

namespace vemla {

class CDemandedSignIn {
 public:
  /// Starts the sign-in, after dropping the client's id when `new_client` says so. The request
  /// that the reply answered runs again once the sign-in has succeeded.
  void Start(bool new_client);

  /// The sign-in succeeded. True when it was a demanded one, which then goes on: the login, or
  /// the request again.
  bool OnSignedIn();
  /// A login's reply. True when it was the one that a demanded sign-in sent: the request runs
  /// again, whether the account came back or not.
  bool OnLoggedIn();
  /// The sign-in failed, or the user has moved on: nothing runs again. Gives the picture load
  /// that waited, for the page to have now.
  std::optional<platform::Message> End();

  /// Whether the sign-in or its login still runs: a request of the user's takes their place.
  bool UnderWay() const;
  /// Keeps a page's picture load while the sign-in runs; false when it may go now.
  bool Hold(const platform::Message& load);

 private:
  enum class Stage { None, SigningIn, LoggingIn };

  void RunAgain();

  Stage stage_ = Stage::None;
  std::optional<CRequestInfo> again_;
  std::optional<platform::Message> held_;
};

}  // namespace vemla
