// The first screen: the sign-in background while the start-up sign-in, and perhaps an automatic
// login, run. Its creation starts the sign-in that the start-up stored.
#pragma once

#include "client/screens/pages/page.h"

namespace vemla {

class CLoadingPage : public CPage {
 public:
  /// Starts the stored request, under the wait cursor that the page factory showed. Answers 1.
  int Create(platform::Window& host) override;
};

}  // namespace vemla
