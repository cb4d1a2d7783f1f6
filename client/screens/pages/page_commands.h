// The commands that the pages' buttons send with WM_SKIN_COMMAND, and the page on which each one
// means something: the pages give their buttons these ids, and the main dialog acts on a command
// only while its page is on screen.
#pragma once

#include <algorithm>

#include "client/model/request_info.h"
#include "client/ui/lists/video_info_panel.h"

namespace vemla {

// The video panel's picture sends the toolkit's own CMD_PLAY_CLEAR.
enum PageCommand : int {
  CMD_BACK = 0,
  CMD_SEARCH = 1,
  CMD_PUT_COMMENT = 3,
  CMD_SUBMIT_SEARCH = 4,
  CMD_PLAY_FLUENT = 5,
  CMD_DOWNLOAD = 7,
  CMD_SHARE = 8,
  CMD_COLLECT = 9,
  CMD_COMMENTS = 10,
  CMD_DIG = 11,
  CMD_BURY = 12,
  CMD_SUBMIT_LOGIN = 13,
  CMD_LOGOUT = 14,
  CMD_REGISTER = 15,
  CMD_SUBMIT_REGISTRATION = 16,
  CMD_DOWNLOAD_LATER = 17,
  CMD_UPLOAD_LATER = 18,
  CMD_SHOOT = 19,
  CMD_SELECT_FILE = 20,
  CMD_SUBMIT_UPLOAD = 21,
  CMD_CHOOSE_CHANNEL = 22,
  CMD_SEND_MAIL = 23,
  CMD_SUBMIT_COMMENT = 24,
  CMD_AGREEMENT = 25,
  CMD_CLEAR_CACHE = 26,
  CMD_CHECK_UPGRADE = 27,
  CMD_CANCEL_UPGRADE = 28,
};
static_assert(CMD_PLAY_CLEAR == 6);

struct CommandPage {
  int command;
  PageType page;
};

/// The commands that belong to one page. The others (Back, Search and the two that are not built
/// yet) act on any page.
inline constexpr CommandPage kCommandPages[] = {
    {CMD_PUT_COMMENT, PageType::Comments},
    {CMD_SUBMIT_SEARCH, PageType::Search},
    {CMD_PLAY_FLUENT, PageType::VideoDetail},
    {CMD_PLAY_CLEAR, PageType::VideoDetail},
    {CMD_DOWNLOAD, PageType::VideoDetail},
    {CMD_SHARE, PageType::VideoDetail},
    {CMD_COLLECT, PageType::VideoDetail},
    {CMD_COMMENTS, PageType::VideoDetail},
    {CMD_DIG, PageType::VideoDetail},
    {CMD_BURY, PageType::VideoDetail},
    {CMD_SUBMIT_LOGIN, PageType::Login},
    {CMD_LOGOUT, PageType::MySpace},
    {CMD_REGISTER, PageType::Login},
    {CMD_SUBMIT_REGISTRATION, PageType::Register},
    {CMD_SHOOT, PageType::Upload},
    {CMD_SELECT_FILE, PageType::Upload},
    {CMD_SUBMIT_UPLOAD, PageType::Upload},
    {CMD_CHOOSE_CHANNEL, PageType::Upload},
    {CMD_SEND_MAIL, PageType::MailShare},
    {CMD_SUBMIT_COMMENT, PageType::PostComment},
    {CMD_AGREEMENT, PageType::About},
    {CMD_CLEAR_CACHE, PageType::Settings},
    {CMD_CHECK_UPGRADE, PageType::Settings},
    {CMD_CANCEL_UPGRADE, PageType::UpgradeDownload},
};

/// The page that a command belongs to; None for one that acts on any page, or for no command.
constexpr PageType PageOfCommand(int command) {
  const auto* found = std::ranges::find(kCommandPages, command, &CommandPage::command);
  return found == std::end(kCommandPages) ? PageType::None : found->page;
}

}  // namespace vemla
