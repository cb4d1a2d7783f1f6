// The strip along the bottom of the player: Return, Play or Pause, Stop and the sound button, the
// volume slider, the elapsed and total times, the buffering text and the seek slider. It reports
// to its host only through its controls' messages; the host tells it what to show.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "client/player/player_tumbler.h"
#include "client/ui/fitted_picture.h"
#include "client/ui/skin_button.h"
#include "client/ui/skin_label.h"

namespace vemla {

enum PlayerCommand {
  CMD_PLAYER_RETURN = 30,
  CMD_PLAYER_PLAY = 31,
  CMD_PLAYER_PAUSE = 32,
  CMD_PLAYER_STOP = 33,
  CMD_PLAYER_MUTE = 34,
  CMD_PLAYER_UNMUTE = 35,
};

/// Which of the two buttons that share a place is shown.
enum class PlayFace { Play = 0, Pause = 1 };
enum class MuteFace { VoiceOn = 0, VoiceOff = 1 };

class CPlayerBar : public CSkinCtrl {
 public:
  static constexpr int kHeight = 135;

  /// Makes the controls on the host, all hidden until the first draw with a background.
  int Create(platform::Window& host) override;
  /// 0, or -1 when the picture can't be loaded: the bar is then not drawn at all.
  int LoadBackground(std::u16string_view path);
  void Release() override;

  /// Of the bar and all its controls.
  void SetVisible(bool visible);
  void SetPlayState(PlayFace face);
  void SetMuteState(MuteFace face);
  /// Also moves the seek slider, which stops at its end.
  void SetElapsedTime(std::uint32_t seconds);
  /// Also the seek slider's range.
  void SetTotalTime(std::uint32_t seconds);
  void SetVolume(std::uint32_t level);
  /// None shows nothing.
  void SetBufferingText(const platform::OptionalText& text);

  CPlayerTumbler& GetSeekTumbler() { return seek_; }
  const CPlayerTumbler& GetVolumeTumbler() const { return volume_; }
  const CSkinLabel& elapsed_label() const { return elapsed_; }
  const CSkinLabel& total_label() const { return total_; }
  const CSkinLabel& buffering_label() const { return buffering_; }

  void OnPenDown(const PenEvent& pen) override;
  void OnPenMove(const PenEvent& pen) override;
  void OnPenUp(const PenEvent& pen) override;
  void Draw(Canvas& canvas) override;
  void Layout() override;

 private:
  CSkinButton& PlayButton() { return play_state_ == PlayFace::Play ? play_ : pause_; }
  CSkinButton& MuteButton() { return mute_state_ == MuteFace::VoiceOn ? voice_on_ : voice_off_; }
  void SetChildrenVisible(bool visible);
  void RedrawIfVisible(CSkinCtrl& part) {
    if (IsVisible()) part.Redraw();
  }
  template <class Visit>
  void ForEachChild(Visit visit);

  FittedPicture background_;
  CSkinButton return_;
  CSkinButton play_;
  CSkinButton pause_;
  CSkinButton stop_;
  CSkinButton voice_on_;
  CSkinButton voice_off_;
  CSkinLabel elapsed_;
  CSkinLabel total_;
  CPlayerTumbler seek_;
  CPlayerTumbler volume_;
  CSkinLabel buffering_;
  PlayFace play_state_ = PlayFace::Pause;
  MuteFace mute_state_ = MuteFace::VoiceOn;
};

/// "HH:MM:SS"; the hours take as many digits as they need.
std::u16string FormatPlayerTime(std::uint32_t seconds);

}  // namespace vemla
