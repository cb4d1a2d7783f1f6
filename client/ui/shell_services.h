// What the toolkit asks of the application shell, which lies above it and installs itself here at
// its start.
#pragma once

#include "platform/core/text.h"
#include "platform/gui/window.h"

namespace vemla {

/// How the system edit box of the text-input dialog takes its text.
enum class EditStyle { PlainText = 0x44, Password = 0x60, Digits = 0x2044 };

/// What a typed text is, and so the check that the text-input dialog applies when it is confirmed.
enum class ValidationKind {
  None = 0,
  Email = 1,
  Nickname = 2,
  MobileNumber = 3,
  Password = 4,
  PasswordRepeated = 5,  ///< Must equal the comparison text.
  Comment = 6,
  SearchKeyword = 7,
  VideoTitle = 8,
  VideoIntroduction = 9,
  Tag = 10,
  MessageBody = 11,
  SenderName = 12,
};

class ShellServices {
 public:
  /// Runs the modal text-input dialog over the owner, with a copy of the text. Answers 0 after an
  /// accepted OK, with `text` replaced by the entry (none when it was left empty), or -1 after
  /// Cancel, with `text` set to none. The owner and whatever it holds may be gone afterwards.
  virtual int RunInputDialog(platform::Window& owner, platform::OptionalText& text, EditStyle style,
                             ValidationKind kind, const platform::OptionalText& comparison) = 0;

  virtual ~ShellServices() = default;
};

/// Null for none, as in a program without a shell: a tap on a text then opens nothing.
void InstallShellServices(ShellServices* services);
ShellServices* Shell();

}  // namespace vemla
