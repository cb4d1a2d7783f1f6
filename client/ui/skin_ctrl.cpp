/*
 * Keeps an element's place, id, state and visibility, and passes its repaint requests and messages
 * to the host window. Before Create stores a host, and again after Release, these are dropped
 * silently.
 */
#include "client/ui/skin_ctrl.h"

namespace vemla {

int CSkinCtrl::Create(platform::Window& host) {
  host_ = &host;
  return 1;
}

void CSkinCtrl::Release() { ResetElement(); }

void CSkinCtrl::ResetElement() {
  host_ = nullptr;
  rect_ = {};
  id_ = 0;
  state_ = ElementState::Normal;
  visible_ = true;
  // A new token expires what Watch handed out, so an element that was released but not destroyed
  // also counts as gone.
  presence_ = std::make_shared<char>();
}

void CSkinCtrl::SetRect(const Rect& rect) {
  rect_ = rect;
  Layout();
}

void CSkinCtrl::Redraw() {
  if (host_) host_->Invalidate(rect_);
}

void CSkinCtrl::Post(platform::MessageId id, int value, platform::Payload payload) const {
  if (host_) host_->mailbox().Post({.id = id, .value = value, .payload = std::move(payload)});
}

void CSkinCtrl::Send(platform::MessageId id, int value, platform::Payload payload) const {
  if (host_) host_->mailbox().Send({.id = id, .value = value, .payload = std::move(payload)});
}

}  // namespace vemla
