/*
 * Closes a popup by a pen tap on its frame.
 */
#include "tests/journeys/shell_journey.h"

#include "client/ui/skin_files.h"

namespace vemla::journeys {

void ShellJourney::ClosePopup() {
  const platform::Rect frame = PopupFrame(kFrame);
  // Ten pixels inside the top right corner; Tap adds the title bar's height.
  Tap({frame.right - 10, frame.top + 10});
}

}  // namespace vemla::journeys
