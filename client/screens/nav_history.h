// The descriptors of the page on screen, of the pages that Back returns to, and of the page that
// the user wanted when a sign-in was asked for first. Going back shows a new page of the popped
// type; the came-back flag tells that page that it may show what the model still holds.
#pragma once

#include <optional>
#include <vector>

#include "client/model/request_info.h"

namespace vemla {

class CNavHistory {
 public:
  /// How SetCurrent treats the entry that it replaces.
  enum class Mode {
    Replace = 0,  ///< Gone: there is no way back to it.
    Push = 1,     ///< Kept on the back stack.
    Restart = 2,  ///< Gone, and the back stack with it.
  };

  static CNavHistory& GetInstance();
  static void DestroyInstance();

  /// Takes a copy. Clears the came-back flag: the new page was not reached by Back.
  void SetCurrent(const CRequestInfo& request, Mode mode);
  /// False, changing nothing, when there is nothing to go back to.
  bool GoBack();
  /// None until the first SetCurrent.
  CRequestInfo* GetCurrent() { return current_ ? &*current_ : nullptr; }

  void SetPending(const std::optional<CRequestInfo>& request) { pending_ = request; }
  const std::optional<CRequestInfo>& GetPending() const { return pending_; }

  bool IsCameBack() const { return came_back_; }
  void ClearCameBack() { came_back_ = false; }

  /// Forgets the login and registration pages below the current one.
  void DropLoginPages();
  /// Forgets the pages below the current one that need a signed-in user.
  void DropAccountPages();

  const std::vector<CRequestInfo>& back_stack() const { return back_; }

 private:
  CNavHistory() = default;

  std::optional<CRequestInfo> current_;
  std::vector<CRequestInfo> back_;  ///< The top is the last.
  std::optional<CRequestInfo> pending_;
  bool came_back_ = false;
};

}  // namespace vemla
