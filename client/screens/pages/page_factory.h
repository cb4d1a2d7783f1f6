// Which page class shows each page type, and on which of the two backgrounds.
#pragma once

#include <memory>

#include "client/screens/pages/page.h"

namespace vemla {

enum class PageBackground { SignIn, Normal };

struct PageKind {
  PageType type;
  PageBackground background;
  std::unique_ptr<CPage> (*make)();
};

/// None for a type that has no page.
const PageKind* FindPageKind(PageType type);

}  // namespace vemla
