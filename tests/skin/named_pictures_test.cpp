// Every skin picture that the program's code names is one that the build draws.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

/// The skin names in the text literals of the sources: "BtnBackNormal.png", "%sNavItemSel_%d.png".
std::set<std::string> NamedPictures() {
  const std::regex literal(R"re(u"(?:%s)?([A-Za-z0-9_%]+\.png)")re");
  std::set<std::string> names;
  for (const char* folder : {"client", "plugins"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(SOURCE_FOLDER) / folder)) {
      const std::string extension = entry.path().extension();
      if (extension != ".cpp" && extension != ".h") continue;
      std::ifstream in(entry.path());
      const std::string code{std::istreambuf_iterator<char>(in), {}};
      for (std::sregex_iterator match(code.begin(), code.end(), literal), end; match != end;
           ++match) {
        names.insert((*match)[1]);
      }
    }
  }
  return names;
}

TEST(Skin, EveryPictureThatTheCodeNamesIsDrawn) {
  std::set<std::string> drawn;
  for (const auto& entry : fs::directory_iterator(SKIN_FOLDER)) {
    drawn.insert(entry.path().filename());
  }
  const std::set<std::string> named = NamedPictures();
  EXPECT_GT(named.size(), 10u);
  for (const std::string& name : named) {
    // A name with "%s" after its start is a cached picture's, not the skin's.
    if (name.find("%s") != std::string::npos) continue;
    const std::regex pattern(std::regex_replace(name, std::regex("%d"), "[0-9]+"));
    EXPECT_TRUE(std::ranges::any_of(drawn, [&](const std::string& file) {
      return std::regex_match(file, pattern);
    })) << name;
  }
}

}  // namespace
