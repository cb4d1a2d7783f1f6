#include "skin/pictures.h"

#include "skin/artwork.h"
#include "skin/controls.h"
#include "skin/palette.h"

namespace skin {
namespace {

using enum State;
using enum Tone;

constexpr Look kOne[] = {{Normal, ""}};
constexpr Look kTwo[] = {{Normal, "Normal"}, {Selected, "Sel"}};
constexpr Look kThree[] = {{Normal, "Normal"}, {Selected, "Sel"}, {Disabled, "Disable"}};
constexpr Look kVoteLooks[] = {{Normal, ""}, {Selected, "Sel"}, {Disabled, "Disable"}};
constexpr Look kRadioLooks[] = {{Normal, "UnCheck"}, {Selected, "Check"}};

// The insets line a button up with its neighbours: an edit box, the other vote button.
constexpr Face kHeader{{0, 6, 0, 6}, kRound, 20, 17};
constexpr Face kForm{{0, 4, 0, 4}, 10, 22, 19};
constexpr Face kBesideBox{{8, 4, 0, 4}, 10, 20, 18};
constexpr Face kBesideSearchBox{{0, 6, 0, 9}, 10, 22, 19};
constexpr Face kLarge{{0, 0, 0, 0}, 16, 36, 22};
constexpr Face kAction{{2, 3, 2, 3}, 10, 18, 17};
constexpr Face kDig{{0, 22, 4, 0}, 10, 18, 17};
constexpr Face kBury{{0, 0, 1, 0}, 10, 18, 17};
constexpr Face kCorner{{9, 9, 9, 9}, kRound, 26};
constexpr Face kPlayerMain{{1, 1, 2, 2}, kRound, 36};
constexpr Face kPlayerSide{{7, 7, 8, 8}, kRound, 24};
constexpr Face kVoice{{0, 0, 0, 0}, 0, 26};

constexpr QSize kPage{480, 748};
constexpr QSize kTab{96, 72};
constexpr QSize kMenu{87, 87};
constexpr QSize kSign{18, 18};
// Popups place their buttons at fixed distances from the left edge; this width centres the rows of
// two, three and four alike.
constexpr int kPopupWidth = 389;

}  // namespace

std::vector<Picture> Pictures() {
  const QBrush progress = Gradient(Qt::Horizontal, {kLightOrange, kOrange});
  return {
      // The brand.
      {"Icon", kOne, {256, 256}, ProgramIcon},
      {"logo", kOne, {349, 109}, Logo},
      {"SigninBk", kOne, kPage, Splash},

      // What every page has.
      {"NormalBk", kOne, kPage, PageGround},
      {"VideoDetailBk", kOne, {436, 602}, Panel(16)},
      {"Splitter", kOne, {436, 4}, Divider},
      {"BtnBack*", kTwo, {87, 52}, Button(kHeader, Plain, "arrow_back", "返回")},
      {"BtnSearch*", kTwo, {88, 52}, Button(kHeader, Plain, "search", "搜索")},
      {"BtnPutComment*", kTwo, {88, 52}, Button(kHeader, Tinted, "edit", "评论")},
      {"BtnLogout*", kTwo, {88, 52}, Button(kHeader, Plain, "logout", "注销")},
      {"NavgationBk", kOne, {480, 72}, BottomBar},
      {"NavItem*_0", kTwo, kTab, NavTab("whatshot", "推荐")},
      {"NavItem*_1", kTwo, kTab, NavTab("video_library", "频道")},
      {"NavItem*_2", kTwo, kTab, NavTab("account_circle", "空间")},
      {"NavItem*_3", kTwo, kTab, NavTab("cloud_upload", "上传")},
      {"NavItem*_4", kTwo, kTab, NavTab("widgets", "选项")},

      // Lists.
      {"VideoItem*Bk", kTwo, {440, 100}, Row},
      {"ColumnItem*Bk", kTwo, {190, 90}, Row},
      {"Star*", kTwo, {22, 17}, Star},
      {"DefaultImage", kOne, {120, 90}, VideoPlaceholder},
      {"UserDefaultPhoto", kOne, {156, 156}, UserPlaceholder},
      {"UserDefaultPhoto_2", kOne, {80, 80}, UserPlaceholder},
      {"SearchBk", kOne, {480, 124}, SearchArea},
      {"SearchTitleBk", kOne, {480, 40}, Flat(Gradient(Qt::Vertical, {kSurface, kGround}))},
      {"BtnSearchCtrl*", kTwo, {92, 59}, Button(kBesideSearchBox, Primary, "search", "搜索")},

      // Transfers.
      {"LoadProgressBarBk", kOne, {279, 9}, Flat(kFaint.darker(120))},
      {"LoadProgressBar", kOne, {279, 9}, Flat(progress)},
      {"DownloadSign", kOne, kSign, Sign(kOrange, "arrow_downward")},
      {"UploadSign", kOne, kSign, Sign(kOrange, "arrow_upward")},
      {"WaitSign", kOne, kSign, Sign(kBlue, "more_horiz")},
      {"PauseSign", kOne, kSign, Sign(kFaint, "pause")},
      {"ErrorSign", kOne, kSign, Sign(kRed, "priority_high")},
      {"FinishSign", kOne, kSign, Sign(kGreen, "check")},
      {"UpgradeProgressBk", kOne, {480, 32}, Flat(kCream)},
      {"UpgradeProgressFill", kOne, {480, 32}, Flat(progress)},

      // A video's details.
      {"play", kOne, {60, 60}, PlayOverlay},
      {"BtnFluency*", kThree, {77, 45}, Button(kAction, Tinted, "play_arrow", "流畅")},
      {"BtnClear*", kThree, {77, 45}, Button(kAction, Primary, "play_arrow", "清晰")},
      {"BtnDownload*", kThree, {77, 45}, Button(kAction, Plain, "download", "下载")},
      {"BtnShare*", kThree, {77, 45}, Button(kAction, Plain, "share", "分享")},
      {"BtnCollect*", kThree, {77, 45}, Button(kAction, Plain, "favorite", "收藏")},
      {"Up*", kVoteLooks, {58, 59}, Button(kDig, Plain, "thumb_up", "顶")},
      {"Down*", kVoteLooks, {55, 37}, Button(kBury, Plain, "thumb_down", "踩")},
      {"BtnComment*", kTwo, {112, 48}, Button(kForm, Plain, "chat", "评论")},

      // Forms.
      {"Checkbox*", kTwo, {26, 26}, CheckBox},
      {"Radio*", kRadioLooks, {26, 26}, Radio},
      {"BtnLogin*", kTwo, {92, 53}, Button(kForm, Primary, {}, "登录")},
      {"BtnReg*", kTwo, {92, 53}, Button(kForm, Tinted, {}, "注册")},
      {"BtnSubmit*", kTwo, {92, 53}, Button(kForm, Primary, {}, "提交")},
      {"BtnUpload*", kTwo, {92, 53}, Button(kForm, Primary, {}, "上传")},
      {"BtnSelect*", kTwo, {92, 53}, Button(kBesideBox, Plain, {}, "选择")},
      {"BtnShoot*", kTwo, {179, 87}, Button(kLarge, Tinted, "videocam", "拍摄视频")},
      {"BtnLook*", kTwo, {112, 48}, Button(kForm, Plain, "open_in_new", "查看")},
      {"ClearCache*Btn", kTwo, {144, 53}, Button(kForm, Plain, "delete_sweep", "清除缓存")},
      {"CheckUpgrade*Btn", kTwo, {144, 53}, Button(kForm, Plain, "update", "检查更新")},

      // Popups.
      {"FinderBk", kOne, {kPopupWidth, 210}, Panel(20)},
      {"FinderBkL", kOne, {kPopupWidth, 340}, Panel(20)},
      {"FinderCancel*Btn", kTwo, {62, 62}, Button(kCorner, Plain, "close")},
      {"FinderOk*Btn", kTwo, {62, 62}, Button(kCorner, Primary, "check")},
      {"MySpace*Btn", kTwo, kMenu, MenuButton(Tinted, "person", "我的空间")},
      {"MyCollect*Btn", kTwo, kMenu, MenuButton(Tinted, "favorite", "我收藏的")},
      {"MyUpload*Btn", kTwo, kMenu, MenuButton(Tinted, "cloud_done", "我上传的")},
      {"MySeen*Btn", kTwo, kMenu, MenuButton(Tinted, "history", "我看过的")},
      {"Sms*Btn", kTwo, kMenu, MenuButton(Tinted, "sms", "短信")},
      {"Email*Btn", kTwo, kMenu, MenuButton(Tinted, "mail", "邮件")},
      {"Upload*Btn", kTwo, kMenu, MenuButton(Tinted, "upload", "上传")},
      {"UploadManager*Btn", kTwo, kMenu, MenuButton(Tinted, "drive_folder_upload", "上传管理")},
      {"Download*Btn", kTwo, kMenu, MenuButton(Tinted, "download", "下载")},
      {"DownloadManager*Btn", kTwo, kMenu, MenuButton(Tinted, "download", "下载管理")},
      {"Config*Btn", kTwo, kMenu, MenuButton(Tinted, "settings", "设置")},
      {"Mvemla*Btn", kTwo, kMenu, MenuButton(Tinted, "language", "手机栗舟")},
      {"About*Btn", kTwo, kMenu, MenuButton(Tinted, "info", "关于")},
      {"Login*Btn", kTwo, kMenu, MenuButton(Tinted, "login", "登录")},
      {"Logout*Btn", kTwo, kMenu, MenuButton(Tinted, "logout", "注销")},
      {"Detail*Btn", kTwo, kMenu, MenuButton(Tinted, "article", "详情")},
      {"Pause*Btn", kTwo, kMenu, MenuButton(Tinted, "pause", "暂停")},
      {"Play*Btn", kTwo, kMenu, MenuButton(Tinted, "play_arrow", "播放")},
      {"Delete*Btn", kTwo, kMenu, MenuButton(Danger, "delete", "删除")},
      {"BtnExit*", kTwo, kMenu, MenuButton(Danger, "power_settings_new", "退出")},
      {"Upgrade*Btn", kTwo, kMenu, MenuButton(Primary, "rocket_launch", "升级")},
      {"Yes*Btn", kTwo, kMenu, MenuButton(Primary, "check", "是")},
      {"No*Btn", kTwo, kMenu, MenuButton(Plain, "close", "否")},
      {"BtnCancel*", kTwo, kMenu, MenuButton(Plain, "close", "取消")},

      // The player. The thumb's width starts the seek track under the elapsed time, and its
      // height gives a track of four pixels through its very middle.
      {"PlaybarBk", kOne, {800, 135}, BottomBar},
      {"PlayerTumbler*", kTwo, {28, 18}, SliderThumb},
      {"PlayerReturn*Btn", kTwo, {55, 55}, Button(kPlayerSide, Plain, "arrow_back")},
      {"PlayerPlay*Btn", kTwo, {55, 55}, Button(kPlayerMain, Primary, "play_arrow")},
      {"PlayerPause*Btn", kTwo, {55, 55}, Button(kPlayerMain, Primary, "pause")},
      {"PlayerStop*Btn", kTwo, {55, 55}, Button(kPlayerSide, Plain, "stop")},
      {"VoiceOn*", kTwo, {34, 29}, Button(kVoice, Bare, "volume_up")},
      {"VoiceOff*", kTwo, {34, 29}, Button(kVoice, Bare, "volume_off")},
  };
}

}  // namespace skin
