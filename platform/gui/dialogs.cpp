#include "platform/gui/dialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>

#include <filesystem>

#include "platform/core/paths.h"
#include "platform/gui/desktop_window.h"
#include "platform/gui/qt_bridge.h"

namespace platform {
namespace {

/// A dialog that looks like the one beneath and ignores the user, until a condition holds.
class Curtain : public Window {
 public:
  explicit Curtain(Condition done) : done_(std::move(done)) {
    if (beneath_) SetTitle(beneath_->title());
  }

 private:
  void OnOpen() override {
    poll_.Start(std::chrono::milliseconds(50), [this] {
      if (done_()) EndModal(0);
    });
  }

  void OnPaint(Canvas& canvas) override {
    if (beneath_) canvas.Draw(beneath_->Snapshot(), ClientRect());
  }

  Window* const beneath_ = WindowStack::Get().ActiveDialog();
  Condition done_;
  Timer poll_;
};

}  // namespace

OptionalText PickFile(std::u16string_view title, std::u16string_view filter,
                      std::u16string_view folder) {
  const std::optional<std::filesystem::path> start = HostPath(folder);
  QFileDialog dialog(&DesktopWindow::Get(), ToQt(title),
                     start ? QString::fromStdString(start->string()) : QDir::homePath(),
                     ToQt(filter));
  // The filter reads as it is given, but "*.*" also takes a file without a dot in its name.
  const auto every_file = [&dialog] {
    auto* const files = dialog.findChild<QFileSystemModel*>();
    if (!files) return;
    QStringList patterns = files->nameFilters();
    if (patterns.contains("*.*")) patterns.append("*");
    files->setNameFilters(patterns);
  };
  every_file();
  QObject::connect(&dialog, &QFileDialog::filterSelected, every_file);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setLabelText(QFileDialog::LookIn, "位置：");
  dialog.setLabelText(QFileDialog::FileName, "文件名：");
  dialog.setLabelText(QFileDialog::FileType, "类型：");
  dialog.setLabelText(QFileDialog::Accept, "确定");
  dialog.setLabelText(QFileDialog::Reject, "取消");
  // The phone's screen is the window: the dialog covers it rather than spilling past its edge.
  dialog.setGeometry(DesktopWindow::Get().geometry());
  dialog.open();
  Curtain([&] { return dialog.isHidden(); }).RunModal();

  if (dialog.result() != QDialog::Accepted) return std::nullopt;
  return NonEmpty(dialog.selectedFiles().value(0).toStdU16String());
}

std::optional<int> AwaitExit(Process& process) {
  Curtain([&] { return process.ExitStatus().has_value(); }).RunModal();
  return process.ExitStatus();
}

}  // namespace platform
