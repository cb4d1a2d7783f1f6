// VemlaMobile: one instance for each home folder, which runs the main dialog until it ends.
#include <cstdio>

#include "client/screens/main_dialog.h"
#include "client/ui/skin_files.h"
#include "platform/core/paths.h"
#include "platform/core/single_instance.h"
#include "platform/gui/screen.h"

int main() {
  if (!platform::Screen::Available()) {
    std::fputs("VemlaMobile: no display; set DISPLAY, or QT_QPA_PLATFORM=offscreen\n", stderr);
    return 1;
  }
  if (!platform::PrepareHome()) {
    std::fputs("VemlaMobile: the home folder can't be made\n", stderr);
    return 1;
  }
  platform::SingleInstance instance;
  // A later start brings the running one to the front and ends.
  if (instance.handed_over()) return 0;
  const platform::Screen screen;
  instance.Listen(platform::Screen::BringToFront);
  platform::Screen::SetIcon(vemla::LoadPicture(vemla::SkinFile(u"Icon.png")));
  vemla::RunClient();
  return 0;
}
