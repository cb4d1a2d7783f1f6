/*
 * Turns a share into text and then into a running messaging program. The fields of a share become
 * one command line, in which QuoteArgument protects the quotation marks and backslashes that a
 * title or message may hold. LaunchMessagingClient splits that line back into separate arguments
 * with SplitCommandLine, because the process is started from a list. Quoting and splitting must
 * therefore stay exact inverses: a change in one needs the matching change in the other.
 */
#include "client/screens/pages/share_text.h"

#include <cerrno>

#include "platform/core/format.h"
#include "platform/core/process.h"
#include "platform/core/settings.h"
#include "platform/gui/dialogs.h"

namespace vemla {
namespace {

constexpr char16_t kQuote = u'"';
constexpr char16_t kBackslash = u'\\';

bool IsBlank(char16_t unit) { return unit == u' ' || unit == u'\t'; }

}  // namespace

std::u16string ShareText(const platform::OptionalText& title,
                         const platform::OptionalText& address) {
  return platform::Format(
      u"欢迎来到“移动栗舟”的世界，\"%s\"是一部很有趣的视频。推荐你去看看。\r\n地址：%s", title,
      address);
}

// Adds no surrounding marks; ShareCommandLine puts them on. Backslashes are counted and held back
// until the next unit shows whether they need doubling: a\"b becomes a\\\"b, with 2 * 1 + 1
// backslashes, while the one in a\b stays single.
std::u16string QuoteArgument(std::u16string_view text) {
  std::u16string quoted;
  std::size_t backslashes = 0;
  for (const char16_t unit : text) {
    if (unit == kBackslash) {
      ++backslashes;
      continue;
    }
    // Backslashes before a quotation mark are doubled, and the mark gets one of its own.
    const std::size_t count = unit == kQuote ? 2 * backslashes + 1 : backslashes;
    quoted.append(count, kBackslash);
    quoted += unit;
    backslashes = 0;
  }
  // Those at the end would escape the closing quotation mark.
  quoted.append(2 * backslashes, kBackslash);
  return quoted;
}

std::u16string ShareCommandLine(const SmsShare& share) {
  std::u16string line = u"-service \"SMS\"";
  const std::pair<std::u16string_view, const platform::OptionalText*> fields[] = {
      {u" -to ", &share.recipient},
      {u" -subject ", &share.subject},
      {u" -body ", &share.body},
  };
  for (const auto& [option, text] : fields) {
    // A field that is absent or empty loses its switch as well, so a share with just the body hi
    // gives -service "SMS" -body "hi".
    if (!*text || (*text)->empty()) continue;
    line += option;
    line += kQuote;
    line += QuoteArgument(**text);
    line += kQuote;
  }
  return line;
}

std::vector<std::u16string> SplitCommandLine(std::u16string_view line) {
  std::vector<std::u16string> arguments;
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    // The sole way out of the loop. Blanks at the end of the line are skipped before this test, so
    // they add no empty argument.
    if (i == line.size()) return arguments;
    std::u16string argument;
    bool quoted = false;
    while (i < line.size() && (quoted || !IsBlank(line[i]))) {
      std::size_t backslashes = 0;
      while (i < line.size() && line[i] == kBackslash) {
        ++backslashes;
        ++i;
      }
      if (i < line.size() && line[i] == kQuote) {
        // Two backslashes stand for one. An odd one left over makes the mark literal, so \\\"
        // reads as \"; with an even count the mark opens or closes a quoted stretch and is
        // dropped.
        argument.append(backslashes / 2, kBackslash);
        if (backslashes % 2 == 1) {
          argument += kQuote;
        } else {
          quoted = !quoted;
        }
        ++i;
      } else {
        argument.append(backslashes, kBackslash);
        // Tested again because backslashes may have been consumed since the loop's own test: an
        // unquoted blank after them has to end the argument, not join it.
        if (i < line.size() && (quoted || !IsBlank(line[i]))) argument += line[i++];
      }
    }
    // Pushed even when empty, so a bare pair of quotation marks yields an empty argument.
    arguments.push_back(std::move(argument));
  }
}

bool LaunchMessagingClient(std::u16string_view line) {
  auto process =
      platform::Process::Start(platform::ReadSettings().messaging, SplitCommandLine(line));
  if (!process) return false;
  // The exit status is not looked at: true means that the program started, not that a message was
  // sent.
  platform::AwaitExit(*process);
  return true;
}

int BuildShareCommand(const SmsShare& share) {
  if (LaunchMessagingClient(ShareCommandLine(share))) return 0;
  // ENOENT stands in when errno is 0, since returning 0 would report a failed start as success.
  return errno != 0 ? errno : ENOENT;
}

}  // namespace vemla
