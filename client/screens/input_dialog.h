// The full-screen dialog in which every text is typed: the desktop's own edit box, with its input
// methods, above a bar of two soft keys. "确定" hands the text back only when it passes the check
// of its kind; a refused text stays in the box to be corrected.
#pragma once

#include <memory>

#include "client/ui/shell_services.h"
#include "platform/core/text.h"
#include "platform/gui/edit_box.h"
#include "platform/gui/window.h"

namespace vemla {

class CInputDlg : public platform::Window {
 public:
  static constexpr int kSoftKeyBarHeight = 52;
  static constexpr platform::Font kFont = {26, platform::Font::kRegular};

  CInputDlg(platform::OptionalText text, EditStyle style, ValidationKind kind,
            platform::OptionalText reference);
  ~CInputDlg() override;

  /// 0 after an accepted "确定", with the entry in `text` (none when empty); -1 after "取消",
  /// with `text` none.
  int Run(platform::OptionalText& text);

  /// Both act as the soft keys do.
  void Confirm();
  void Cancel();

  const platform::EditBox& box() const { return *box_; }

 private:
  enum class SoftKey { None, Confirm, Cancel };

  void OnOpen() override;
  void OnResize() override;
  void OnPaint(platform::Canvas& canvas) override;
  void OnPenDown(const platform::PenEvent& pen) override;
  void OnPenUp(const platform::PenEvent& pen) override;
  void OnPenCancel() override;
  void OnKey(platform::Key key) override;
  /// The desktop's box lies above every window: it hides while a message covers the dialog.
  void OnCoverChanged(bool covered) override;

  platform::Rect EditArea() const;
  platform::Rect SoftKeyRect(SoftKey key) const;
  SoftKey SoftKeyAt(platform::Point point) const;

  platform::OptionalText text_;
  EditStyle style_;
  ValidationKind kind_;
  platform::OptionalText reference_;
  std::unique_ptr<platform::EditBox> box_;
  SoftKey pressed_ = SoftKey::None;
};

/// The shell's side of the toolkit's text entry.
int RunInputDialog(platform::OptionalText& text, EditStyle style, ValidationKind kind,
                   const platform::OptionalText& reference);

class CShellServices : public ShellServices {
 public:
  CShellServices() { InstallShellServices(this); }
  ~CShellServices() override { InstallShellServices(nullptr); }

  int RunInputDialog(platform::Window& owner, platform::OptionalText& text, EditStyle style,
                     ValidationKind kind, const platform::OptionalText& comparison) override;
};

}  // namespace vemla
