// Stands in for the shell's text-input dialog: answers as a test tells it to.
#pragma once

#include <functional>
#include <vector>

#include "client/ui/shell_services.h"

namespace vemla::testing {

class FakeShell : public ShellServices {
 public:
  struct Call {
    platform::OptionalText text;
    EditStyle style;
    ValidationKind kind;
    platform::OptionalText comparison;
  };

  FakeShell() { InstallShellServices(this); }
  ~FakeShell() { InstallShellServices(nullptr); }

  /// Gets the text shown in the dialog, and answers as the dialog would; Cancel by default.
  std::function<int(platform::OptionalText&)> answer = [](platform::OptionalText& text) {
    text.reset();
    return -1;
  };
  std::vector<Call> calls;

  int RunInputDialog(platform::Window&, platform::OptionalText& text, EditStyle style,
                     ValidationKind kind, const platform::OptionalText& comparison) override {
    calls.push_back({text, style, kind, comparison});
    return answer(text);
  }

  /// OK with that entry.
  static auto Confirm(platform::OptionalText entry) {
    return [entry](platform::OptionalText& text) {
      text = entry;
      return 0;
    };
  }
};

}  // namespace vemla::testing
