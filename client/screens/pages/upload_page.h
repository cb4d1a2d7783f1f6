// The form with which the signed-in user uploads a video: the file, shot with the camera or picked
// in the file dialog, a title, an introduction, a channel and up to four tags. Upload hands a new
// upload to the upload list, whose scheduler sends it in the background.
#pragma once

#include <array>

#include "client/screens/pages/page_frame.h"
#include "client/ui/skin_edit.h"

namespace vemla {

/// What the camera program's exit status means.
enum class CameraResult { Captured = 0, Cancelled = 1 };

class CUploadPage : public CFramedPage, private FormRole, private UploadFormRole {
 public:
  static constexpr int kTagBoxes = 4;

  CUploadPage() : CFramedPage({.content_panel = true, .title = u"上传"}) {}

  int Create(platform::Window& host) override;
  FormRole* form() override { return this; }
  UploadFormRole* upload_form() override { return this; }

  /// The title and introduction take the file's name without its folder and extension, each cut
  /// to what its box holds. The path may use either separator.
  void FillNamesFromFile(const OptionalText& path);
  /// 0 when the upload was added; -2 when a check failed, which the user was told.
  int Submit() override;

  const CSkinEdit& file_box() const { return file_; }
  const CSkinEdit& title_box() const { return title_box_; }
  const CSkinEdit& introduction_box() const { return introduction_; }
  const CSkinEdit& tag_box(int index) const { return tags_[index]; }
  const OptionalText& channel_id() const { return channel_id_; }

 private:
  void ShootVideo() override;
  void SelectFile() override;
  void ChooseChannel() override;
  void LayoutContent(const Rect& page) override;
  /// Takes a file that was shot or picked.
  void TakeFile(const std::u16string& path);

  CSkinButton shoot_;
  CSkinButton select_file_;
  CSkinButton upload_;
  CSkinButton select_channel_;
  CSkinLabel title_label_;
  CSkinLabel introduction_label_;
  CSkinLabel channel_label_;
  CSkinLabel tags_label_;
  CSkinEdit file_;
  CSkinEdit title_box_;
  CSkinEdit introduction_;
  CSkinEdit channel_;
  std::array<CSkinEdit, kTagBoxes> tags_;
  OptionalText channel_id_;
};

}  // namespace vemla
