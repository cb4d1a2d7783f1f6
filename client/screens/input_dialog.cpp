/*
 * Lets the user type one text in an edit box that belongs to the desktop, and paints two soft keys
 * below it. Run opens the dialog modally; a key acts when the pen goes down and up on it, and
 * Confirm ends the dialog once ValidateInput accepts the entry. The box exists from OnOpen until
 * Run returns, so handlers that may be called outside that time test box_.
 */
#include "client/screens/input_dialog.h"

#include "client/screens/input_validation.h"
#include "client/ui/skin_ctrl.h"

namespace vemla {
namespace {

constexpr Color kBarColor = ColorRef(0x3C3C3C);
constexpr Color kPressedColor = ColorRef(0x0273FF);
constexpr platform::TextStyle kSoftKeyStyle = {
    {24, platform::Font::kBold},
    platform::kWhite,
    {platform::Align::Center, platform::VerticalAlign::Middle}};

platform::EditBox::Kind BoxKind(EditStyle style) {
  switch (style) {
    case EditStyle::Password: return platform::EditBox::Kind::Password;
    case EditStyle::Digits: return platform::EditBox::Kind::Digits;
    default: return platform::EditBox::Kind::Text;
  }
}

}  // namespace

CInputDlg::CInputDlg(platform::OptionalText text, EditStyle style, ValidationKind kind,
                     platform::OptionalText reference)
    : text_(std::move(text)), style_(style), kind_(kind), reference_(std::move(reference)) {
  SetTitle(u"栗舟");
}

CInputDlg::~CInputDlg() = default;

int CInputDlg::Run(platform::OptionalText& text) {
  const int result = RunModal();
  // After a cancel the caller's text is cleared too, not left at its old value.
  text = result == 0 ? std::move(text_) : std::nullopt;
  box_.reset();
  return result == 0 ? 0 : -1;
}

void CInputDlg::OnOpen() {
  box_ = std::make_unique<platform::EditBox>(BoxKind(style_), kFont, platform::OrEmpty(text_));
  // Places the box before it is made visible, so it doesn't appear in the wrong spot.
  OnResize();
  box_->SetVisible(true);
}

void CInputDlg::OnResize() {
  // The box is placed on the desktop, not inside the window, so the window's origin is added: with
  // the frame at (100, 50), an area at (0, 0) lands at (100, 50).
  if (box_) box_->Place(EditArea().Moved(frame().origin()));
}

platform::Rect CInputDlg::EditArea() const {
  platform::Rect area = ClientRect();
  area.bottom -= kSoftKeyBarHeight;
  return area;
}

platform::Rect CInputDlg::SoftKeyRect(SoftKey key) const {
  const platform::Rect client = ClientRect();
  const platform::Rect bar = {client.left, client.bottom - kSoftKeyBarHeight, client.right,
                              client.bottom};
  return EqualShare(bar, key == SoftKey::Confirm ? 0 : 1, 2);
}

CInputDlg::SoftKey CInputDlg::SoftKeyAt(platform::Point point) const {
  for (const SoftKey key : {SoftKey::Confirm, SoftKey::Cancel}) {
    if (SoftKeyRect(key).Contains(point)) return key;
  }
  return SoftKey::None;
}

void CInputDlg::OnPaint(platform::Canvas& canvas) {
  const platform::Rect edit = EditArea();
  canvas.Fill(edit, platform::kWhite);
  // What a snapshot or a covering popup shows of the desktop's box.
  if (box_) canvas.Draw(box_->Picture(), edit.origin());
  for (const auto& [key, label] :
       {std::pair{SoftKey::Confirm, u"确定"}, {SoftKey::Cancel, u"取消"}}) {
    const platform::Rect place = SoftKeyRect(key);
    canvas.Fill(place, pressed_ == key ? kPressedColor : kBarColor);
    canvas.DrawText(label, place, kSoftKeyStyle);
  }
}

void CInputDlg::OnPenDown(const platform::PenEvent& pen) {
  pressed_ = SoftKeyAt(pen.point);
  Invalidate();
}

void CInputDlg::OnPenUp(const platform::PenEvent& pen) {
  // Sliding off the pressed key, or onto the other, counts as no key.
  const SoftKey released = SoftKeyAt(pen.point) == pressed_ ? pressed_ : SoftKey::None;
  // The highlight goes before the key acts, because Confirm and Cancel can end the dialog.
  OnPenCancel();
  if (released == SoftKey::Confirm) Confirm();
  if (released == SoftKey::Cancel) Cancel();
}

void CInputDlg::OnPenCancel() {
  pressed_ = SoftKey::None;
  Invalidate();
}

// Enter is "确定", as in any desktop dialog; the Back key (Escape) does nothing, so that a slip
// of it loses no text: only "取消" cancels.
void CInputDlg::OnKey(platform::Key key) {
  if (key == platform::Key::Enter) Confirm();
}

void CInputDlg::OnCoverChanged(bool covered) {
  if (box_) box_->SetVisible(!covered);
  Invalidate();
}

void CInputDlg::Confirm() {
  if (ended() || !box_) return;
  // An empty box becomes no text at all, and is validated as such.
  const platform::OptionalText entry = platform::NonEmpty(box_->text());
  // A refusal returns with text_ unchanged and the dialog still open.
  if (!ValidateInput(*this, kind_, entry, reference_)) return;
  text_ = entry;
  EndModal(0);
}

void CInputDlg::Cancel() {
  text_.reset();
  EndModal(-1);
}

int RunInputDialog(platform::OptionalText& text, EditStyle style, ValidationKind kind,
                   const platform::OptionalText& reference) {
  // The dialog works on its own copy; the caller's text changes when Run returns.
  CInputDlg dialog(text, style, kind, reference);
  return dialog.Run(text);
}

int CShellServices::RunInputDialog(platform::Window&, platform::OptionalText& text, EditStyle style,
                                   ValidationKind kind, const platform::OptionalText& comparison) {
  // The qualification is needed: the bare name would find this member function instead of the free
  // one.
  return vemla::RunInputDialog(text, style, kind, comparison);
}

}  // namespace vemla
