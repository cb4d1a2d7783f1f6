#include "platform/core/format.h"

#include <cassert>
#include <clocale>
#include <cstdio>

namespace platform {
namespace {

/// One "%" directive: what stands between the sign and the letter, and the letter.
struct Directive {
  std::string modifiers;
  char letter;
};

/// Takes a directive off the front of `rest`, which starts just after the "%".
Directive TakeDirective(std::u16string_view& rest) {
  const std::size_t modifiers_end = rest.find_first_not_of(u"-+ #.0123456789");
  const std::size_t letter = rest.find_first_not_of(u'l', modifiers_end);
  assert(letter != rest.npos);
  Directive directive{ToUtf8(rest.substr(0, modifiers_end)), static_cast<char>(rest[letter])};
  rest.remove_prefix(letter + 1);
  return directive;
}

template <class Number>
std::u16string Print(const std::string& pattern, Number number) {
  // The window system adopts the user's locale, which may write a decimal comma.
  static const locale_t plain_locale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
  const locale_t previous = uselocale(plain_locale);
  std::string digits(std::snprintf(nullptr, 0, pattern.c_str(), number), '\0');
  std::snprintf(digits.data(), digits.size() + 1, pattern.c_str(), number);
  uselocale(previous);
  return FromUtf8(digits);
}

struct Printer {
  std::u16string operator()(std::u16string_view text) const { return std::u16string(text); }
  std::u16string operator()(double number) const { return Print(Pattern("f"), number); }
  std::u16string operator()(std::int64_t number) const {
    return Print(IntegerPattern("lld"), static_cast<long long>(number));
  }
  std::u16string operator()(std::uint64_t number) const {
    return Print(IntegerPattern("llu"), static_cast<unsigned long long>(number));
  }

  std::string Pattern(const char* conversion) const {
    return "%" + directive.modifiers + conversion;
  }
  std::string IntegerPattern(const char* decimal) const {
    return Pattern(directive.letter == 'x' ? "llx" : directive.letter == 'X' ? "llX" : decimal);
  }

  Directive directive;
};

}  // namespace

std::u16string FormatArguments(std::u16string_view pattern,
                               std::initializer_list<FormatArgument> arguments) {
  std::u16string text;
  const FormatArgument* next = arguments.begin();
  for (std::size_t sign; (sign = pattern.find(u'%')) != pattern.npos;) {
    text += pattern.substr(0, sign);
    pattern.remove_prefix(sign + 1);
    const Directive directive = TakeDirective(pattern);
    if (directive.letter == '%') {
      text += u'%';
    } else {
      assert(next != arguments.end());
      text += std::visit(Printer{directive}, (next++)->value);
    }
  }
  return text += pattern;
}

}  // namespace platform
