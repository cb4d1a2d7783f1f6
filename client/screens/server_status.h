// The check that every request handler runs before it uses a reply: it turns the status that the
// request stored into a message, a new sign-in or an upgrade prompt, and says whether the reply
// may be used.
#pragma once

#include "client/model/reply_status.h"
#include "platform/gui/window.h"

namespace vemla {

enum class StatusAnswer {
  Use = 0,
  SystemError = 1,
  NewClientSignIn = 2,  ///< The client's id was dropped and a new sign-in is under way.
  SignInAgain = 3,
  Upgrading = 4,
  ClientError = 5,  ///< The user has been told.
};

/// What the business actions that lead away from the reply do; the main dialog carries them out.
class ServerActions {
 public:
  /// A new sign-in, after the client's id was dropped when `new_client` says so.
  virtual void SignInAgain(bool new_client) = 0;
  /// True when the user chose to upgrade.
  virtual bool OfferOptionalUpgrade() = 0;
  virtual void DemandUpgrade() = 0;

 protected:
  ~ServerActions() = default;
};

class CServerStatus {
 public:
  /// Sign-ins that the service may demand in a row before the client stops asking.
  static constexpr int kMaxSignInsInARow = 3;

  explicit CServerStatus(ServerActions& actions) : actions_(actions) {}

  /// A sign-in's own reply doesn't end a run of demanded sign-ins: only another request that
  /// gets through does.
  StatusAnswer CheckServerStatus(platform::Window& window, const CRequestOutcome& outcome,
                                 bool sign_in_reply = false);

 private:
  StatusAnswer HandleServerAction(platform::Window& window, std::int64_t action);

  ServerActions& actions_;
  int sign_ins_in_a_row_ = 0;
};

/// The message of a system error code; empty for a code that has none.
std::u16string_view ServerErrorText(std::int64_t code);

}  // namespace vemla
