// Plays the user, for tests and measurements. Its input enters where the desktop's does and is
// served by the message loop afterwards. Call it on the UI thread, with screen coordinates.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/image.h"
#include "platform/gui/window.h"

namespace platform::robot {

// The events are stamped by the robot's own clock, which `after` advances, so a gesture has the
// same speed however busy the machine is.
void PenDown(Point point, std::chrono::milliseconds after = std::chrono::seconds(1));
void PenMove(Point point, std::chrono::milliseconds after = std::chrono::milliseconds(16));
void PenUp(Point point, std::chrono::milliseconds after = std::chrono::milliseconds(16));

void Tap(Point point);
/// At an even speed, lifting the pen as it arrives.
void Drag(Point from, Point to, std::chrono::milliseconds duration);

void TapOkButton();
void Press(Key key);
/// Replaces the text of the shown edit box, the way an input method commits text.
void Type(std::u16string_view text);
/// Answers the file dialog (none cancels it); false when it isn't open.
bool AnswerFileDialog(const std::optional<std::filesystem::path>& file);
/// What the open file dialog shows: its folder, its filter's text and the names of the files
/// that the filter lets the user choose, as far as it has read the folder.
struct FileDialogView {
  std::filesystem::path folder;
  std::u16string filter;
  std::vector<std::u16string> choosable;
};
std::optional<FileDialogView> ShownFileDialog();
void SetFocused(bool focused);
void CloseDesktopWindow();

/// Whether some input has not reached its handler yet.
bool InputPending();
Image Screenshot();

}  // namespace platform::robot
