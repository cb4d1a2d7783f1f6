/*
 * Passes each call on to the Playback that the player owns and keeps no state besides.
 */
#include "engine/player.h"

#include "engine/playback.h"

namespace engine {

Player::Player(PictureSink& sink, PlayerListener listener)
    : playback_(std::make_unique<Playback>(sink, std::move(listener))) {}

// Defined here, where Playback is a complete type: `unique_ptr` can't delete it from the header's
// bare declaration.
Player::~Player() = default;

void Player::Open(std::string url, Ticks duration) { playback_->Open(std::move(url), duration); }
int64_t Player::Get(PlayerParam param) const { return playback_->Get(param); }
void Player::Set(PlayerParam param, int value) { playback_->Set(param, value); }
void Player::SetViewport(const Viewport& viewport) { playback_->SetViewport(viewport); }
void Player::Seek(Fraction fraction) { playback_->Seek(fraction); }
void Player::Stop() { playback_->Stop(); }

}  // namespace engine
