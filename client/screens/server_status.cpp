/*
 * Sorts a finished request by the kind of its outcome and decides whether the caller may go on
 * with the reply. System codes and failures end in a message, while business codes go to
 * HandleServerAction, which may start a sign-in or an upgrade through ServerActions. An outcome
 * without a text counts as usable. The number of demanded sign-ins is kept between calls, so a run
 * of them can be stopped.
 */
#include "client/screens/server_status.h"

#include "client/screens/popups/popup_host.h"
#include "platform/gui/screen.h"

namespace vemla {
namespace {

enum ServerAction : std::int64_t {
  kNewClientSignIn = 1,
  kSignInAgain = 2,
  kOptionalUpgrade = 3,
  kMandatoryUpgrade = 4,
  kNotice = 5,
};

void Tell(platform::Window& window, const std::u16string& text) {
  platform::Screen::SetWaitCursor(false);
  ShowMessagePopup(window, text);
}

}  // namespace

std::u16string_view ServerErrorText(std::int64_t code) {
  switch (code) {
    case 1: return u"输入参数异常";
    case 2: return u"服务端异常";
    case 3: return u"服务端读取超时 ";
    default: return {};
  }
}

StatusAnswer CServerStatus::CheckServerStatus(platform::Window& window,
                                              const CRequestOutcome& outcome, bool sign_in_reply) {
  // A demand must not reset the count here, as HandleServerAction is about to raise it. A
  // sign-in's own reply leaves it alone too, or each sign-in between two demands would start the
  // count afresh.
  const bool demands_sign_in = outcome.kind == OutcomeKind::BusinessCode && outcome.text &&
                               (platform::LeadingInteger(*outcome.text) == kNewClientSignIn ||
                                platform::LeadingInteger(*outcome.text) == kSignInAgain);
  if (!demands_sign_in && !sign_in_reply) sign_ins_in_a_row_ = 0;

  switch (outcome.kind) {
    case OutcomeKind::SystemCode: {
      if (!outcome.text) return StatusAnswer::Use;
      const auto message = ServerErrorText(platform::LeadingInteger(*outcome.text));
      // An unlisted code shows no popup, yet the reply is still refused as a system error.
      if (!message.empty()) ShowMessagePopup(window, std::u16string(message));
      return StatusAnswer::SystemError;
    }
    case OutcomeKind::BusinessCode:
      if (!outcome.text) return StatusAnswer::Use;
      return HandleServerAction(window, platform::LeadingInteger(*outcome.text));
    case OutcomeKind::Failure:
      platform::Screen::SetWaitCursor(false);
      if (!outcome.text) return StatusAnswer::Use;
      ShowMessagePopup(window, *outcome.text);
      return StatusAnswer::ClientError;
    case OutcomeKind::Notice:
      // A notice only informs: the reply stays usable after the user has closed it.
      if (outcome.text) Tell(window, *outcome.text);
      return StatusAnswer::Use;
    default: return StatusAnswer::Use;
  }
}

StatusAnswer CServerStatus::HandleServerAction(platform::Window& window, std::int64_t action) {
  switch (action) {
    case kNewClientSignIn:
    case kSignInAgain:
      // A service that keeps asking would have the client sign in for ever.
      if (++sign_ins_in_a_row_ > kMaxSignInsInARow) {
        sign_ins_in_a_row_ = 0;
        Tell(window, u"登录请求失败");
        return StatusAnswer::ClientError;
      }
      actions_.SignInAgain(action == kNewClientSignIn);
      return action == kNewClientSignIn ? StatusAnswer::NewClientSignIn : StatusAnswer::SignInAgain;
    case kOptionalUpgrade:
      // A declined optional upgrade leaves the reply usable; a mandatory one never does.
      return actions_.OfferOptionalUpgrade() ? StatusAnswer::Upgrading : StatusAnswer::Use;
    case kMandatoryUpgrade: actions_.DemandUpgrade(); return StatusAnswer::Upgrading;
    case kNotice: return StatusAnswer::Use;
    default:
      // The reply's payload was not read: nothing of it may be shown as if it had arrived.
      Tell(window, u"请求失败");
      return StatusAnswer::ClientError;
  }
}

}  // namespace vemla
