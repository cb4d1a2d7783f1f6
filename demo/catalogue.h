// What the demo service starts with. The artist draws its pictures from the same tables.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "demo/site.h"

namespace demo {

inline constexpr char kDemoEmail[] = "demo@vemla.example";
inline constexpr char kDemoPassword[] = "demo1234";

/// A channel, a video or a person, with what its picture shows.
struct Subject {
  std::string title;
  std::string lettering;
  std::string icon;  ///< A name in the Material Icons font.
};

struct Clip {
  const char* name;
  const char* lettering;
  int seconds;
};

/// Their pictures are numbered from 0 in these orders.
std::span<const Subject> ChannelSubjects();
std::span<const Subject> PeopleSubjects();
std::vector<Subject> VideoSubjects();

inline constexpr Clip kClips[] = {
    {"dawn", "江上日出", 8},
    {"noon", "青山绿水", 10},
    {"dusk", "渔舟唱晚", 12},
    {"night", "月夜行舟", 15},
};

/// "/pictures/KIND-NUMBER.EXTENSION"
std::string PicturePath(const char* kind, size_t number, const char* extension = "jpg");

Site FoundSite();

}  // namespace demo
