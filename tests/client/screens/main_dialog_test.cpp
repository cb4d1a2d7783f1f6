#include <gtest/gtest.h>

#include "client/screens/main_dialog.h"
#include "platform/gui/screen.h"
#include "tests/client/screens/shell_fixture.h"

namespace vemla {
namespace {

TEST(MainDialogTest, ATypeWithoutAPageChangesNothingAndTypeNoneCloses) {
  testing_support::HeadlessScreen screen;
  testing::Backdrop owner;
  owner.Run([] {
    CMainDlg dialog;
    EXPECT_FALSE(dialog.ShowPage(static_cast<PageType>(22)));
    EXPECT_EQ(dialog.page(), nullptr);
    EXPECT_FALSE(platform::Screen::wait_cursor());
    EXPECT_FALSE(dialog.closing());
    EXPECT_FALSE(dialog.ShowPage(PageType::None));
    EXPECT_TRUE(dialog.closing());
    // Nothing more is shown once the client is closing.
    EXPECT_FALSE(dialog.ShowPage(PageType::Settings));
    EXPECT_EQ(dialog.page(), nullptr);
  });
}

}  // namespace
}  // namespace vemla
