#include "client/player/player_bar.h"

#include "client/ui/skin_files.h"
#include "platform/core/format.h"

namespace vemla {
namespace {

constexpr int kLabelHeight = 22;
constexpr platform::TextFormat kLeftMiddle{platform::Align::Left, platform::VerticalAlign::Middle};
constexpr platform::TextFormat kRightMiddle{platform::Align::Right,
                                            platform::VerticalAlign::Middle};

struct ButtonRow {
  CSkinButton CPlayerBar::*button;
  int id;
  std::u16string_view normal;
  std::u16string_view pressed;
};

}  // namespace

std::u16string FormatPlayerTime(std::uint32_t seconds) {
  return platform::Format(u"%.2d:%.2d:%.2d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

template <class Visit>
void CPlayerBar::ForEachChild(Visit visit) {
  for (CSkinCtrl* child :
       std::initializer_list<CSkinCtrl*>{&return_, &play_, &pause_, &stop_, &voice_on_, &voice_off_,
                                         &elapsed_, &total_, &seek_, &volume_, &buffering_}) {
    visit(*child);
  }
}

int CPlayerBar::Create(platform::Window& host) {
  CSkinCtrl::Create(host);
  const ButtonRow buttons[] = {
      {&CPlayerBar::return_, CMD_PLAYER_RETURN, u"PlayerReturnNormalBtn.png",
       u"PlayerReturnSelBtn.png"},
      {&CPlayerBar::play_, CMD_PLAYER_PLAY, u"PlayerPlayNormalBtn.png", u"PlayerPlaySelBtn.png"},
      {&CPlayerBar::pause_, CMD_PLAYER_PAUSE, u"PlayerPauseNormalBtn.png",
       u"PlayerPauseSelBtn.png"},
      {&CPlayerBar::stop_, CMD_PLAYER_STOP, u"PlayerStopNormalBtn.png", u"PlayerStopSelBtn.png"},
      {&CPlayerBar::voice_on_, CMD_PLAYER_MUTE, u"VoiceOnNormal.png", u"VoiceOnSel.png"},
      {&CPlayerBar::voice_off_, CMD_PLAYER_UNMUTE, u"VoiceOffNormal.png", u"VoiceOffSel.png"},
  };
  for (const ButtonRow& row : buttons) {
    CSkinButton& button = this->*row.button;
    button.Create(host);
    button.SetCopyBackground(true);
    InitSkinButton(button, row.id, SkinFile(row.normal), SkinFile(row.pressed));
  }
  for (auto [label, format] : {std::pair{&elapsed_, kLeftMiddle}, std::pair{&total_, kRightMiddle},
                               std::pair{&buffering_, kLeftMiddle}}) {
    label->Create(host);
    label->SetFormat(format);
    label->SetTextColor(platform::kWhite);
    label->SetFont(kLabelHeight, platform::Font::kBold);
  }
  for (auto [tumbler, id] :
       {std::pair{&seek_, CPlayerTumbler::kSeek}, std::pair{&volume_, CPlayerTumbler::kVolume}}) {
    tumbler->Create(host);
    tumbler->SetNormalImage(SkinFile(u"PlayerTumblerNormal.png"));
    tumbler->SetSelImage(SkinFile(u"PlayerTumblerSel.png"));
    tumbler->SetId(id);
  }
  SetChildrenVisible(false);
  return 1;
}

int CPlayerBar::LoadBackground(std::u16string_view path) {
  FittedPicture picture(LoadPicture(path));
  if (!picture) return -1;
  background_ = std::move(picture);
  return 0;
}

void CPlayerBar::Release() {
  background_ = {};
  ForEachChild([](CSkinCtrl& child) { child.Release(); });
  play_state_ = PlayFace::Pause;
  mute_state_ = MuteFace::VoiceOn;
  CSkinCtrl::Release();
}

void CPlayerBar::SetVisible(bool visible) {
  CSkinCtrl::SetVisible(visible);
  SetChildrenVisible(visible);
}

void CPlayerBar::SetChildrenVisible(bool visible) {
  ForEachChild([visible](CSkinCtrl& child) { child.SetVisible(visible); });
}

void CPlayerBar::SetPlayState(PlayFace face) {
  play_state_ = face;
  RedrawIfVisible(*this);
}

void CPlayerBar::SetMuteState(MuteFace face) {
  mute_state_ = face;
  RedrawIfVisible(*this);
}

void CPlayerBar::SetElapsedTime(std::uint32_t seconds) {
  elapsed_.SetText(FormatPlayerTime(seconds));
  seek_.SetPos(seconds);
  RedrawIfVisible(elapsed_);
  RedrawIfVisible(seek_);
}

void CPlayerBar::SetTotalTime(std::uint32_t seconds) {
  total_.SetText(FormatPlayerTime(seconds));
  seek_.SetRange(seconds);
  RedrawIfVisible(total_);
  RedrawIfVisible(seek_);
}

void CPlayerBar::SetVolume(std::uint32_t level) {
  volume_.SetPos(level);
  RedrawIfVisible(volume_);
}

void CPlayerBar::SetBufferingText(const platform::OptionalText& text) {
  buffering_.SetText(text.value_or(u" "));
  RedrawIfVisible(buffering_);
}

void CPlayerBar::Layout() {
  const Rect& bar = GetRect();
  const int l = bar.left;
  const int t = bar.top;
  const int r = bar.right;
  const int m = (bar.width() - 275) / 2;
  const int half = (r - 20 - (l + 34)) / 2;
  buffering_.SetRect({l + 34, t + 6, l + m - 10, t + 61});
  return_.SetRect({l + m, t + 6, l + m + 55, t + 61});
  play_.SetRect({l + m + 55, t + 6, l + m + 110, t + 61});
  pause_.SetRect(play_.GetRect());
  stop_.SetRect({l + m + 110, t + 6, l + m + 165, t + 61});
  voice_on_.SetRect({l + m + 165, t + 19, l + m + 199, t + 48});
  voice_off_.SetRect(voice_on_.GetRect());
  volume_.SetRect({l + m + 199, t + 6, r - 20, t + 61});
  elapsed_.SetRect({l + 34, t + 73, l + 34 + half, t + 95});
  total_.SetRect({l + 34 + half, t + 73, r - 34, t + 95});
  seek_.SetRect({l + 20, t + 101, r - 20, t + 129});
}

void CPlayerBar::Draw(Canvas& canvas) {
  // Without its background the bar stays undrawn, controls and all.
  if (!IsVisible() || !background_) return;
  SetChildrenVisible(true);
  background_.Draw(canvas, GetRect());
  return_.Draw(canvas);
  PlayButton().Draw(canvas);
  MuteButton().Draw(canvas);
  stop_.Draw(canvas);
  elapsed_.Draw(canvas);
  total_.Draw(canvas);
  seek_.Draw(canvas);
  volume_.Draw(canvas);
  buffering_.Draw(canvas);
}

void CPlayerBar::OnPenDown(const PenEvent& pen) {
  if (!IsVisible()) return;
  for (CSkinCtrl* child : std::initializer_list<CSkinCtrl*>{&return_, &PlayButton(), &stop_,
                                                            &MuteButton(), &volume_, &seek_}) {
    if (child->HitTest(pen.point)) return child->OnPenDown(pen);
  }
}

void CPlayerBar::OnPenMove(const PenEvent& pen) {
  volume_.OnPenMove(pen);
  seek_.OnPenMove(pen);
}

void CPlayerBar::OnPenUp(const PenEvent& pen) {
  // Each control knows whether the pen went down on it. A tapped button posts, and a released
  // slider sends last, so nothing here runs after a handler that may end the player.
  for (CSkinCtrl* child : std::initializer_list<CSkinCtrl*>{&return_, &play_, &pause_, &stop_,
                                                            &voice_on_, &voice_off_, &volume_}) {
    child->OnPenUp(pen);
  }
  seek_.OnPenUp(pen);
}

}  // namespace vemla
