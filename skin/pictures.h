// The table of the skin: every picture that the program loads.
#pragma once

#include <span>
#include <vector>

#include "skin/sheet.h"

namespace skin {

/// One file of a picture: the state it shows, and the word for that state in its name.
struct Look {
  State state;
  const char* word;
};

struct Picture {
  const char* name;  // Without ".png"; a `*` stands for each look's word.
  std::span<const Look> looks;
  QSize size;
  Shape shape;
};

std::vector<Picture> Pictures();

}  // namespace skin
