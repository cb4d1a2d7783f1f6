// The verification picture: digits drawn as the service runs, since each code is drawn at random,
// and written as a PNG.
#pragma once

#include <string>
#include <string_view>

namespace demo {

/// A new code of random digits.
std::string NewAuthCode();

/// The PNG of the code's digits, each a little off the line, over dots.
std::string AuthCodePicture(std::string_view code);

}  // namespace demo
