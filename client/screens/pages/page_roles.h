// The parts that pages play for the main dialog. A handler reaches the current page through the
// role that the message is about; a page without that role answers none and the message is
// dropped.
#pragma once

#include "platform/core/message.h"
#include "platform/core/text.h"

namespace vemla {

class TransferPage;

/// A page that shows a list of the model, page by page.
class ListRole {
 public:
  /// Shows what the model holds: 0 when it holds rows, 1 when it is empty.
  virtual int FillList() = 0;
  /// Ends the list's wait for more, after a failure or when there is no more.
  virtual void EndListLoading() = 0;
  /// Fetches the pictures of the rows from the first one visible.
  virtual void LoadThumbs(int first) = 0;
  /// The record whose picture arrived.
  virtual void OnThumbArrived(const platform::Payload& record) = 0;
  /// Requests the page after the last one received, or ends the loading when there is none.
  virtual void LoadNextPage() = 0;

 protected:
  ~ListRole() = default;
};

/// The video's details and its related videos.
class DetailRole {
 public:
  virtual void ShowDetail() = 0;
  virtual void OnVideoPictureArrived() = 0;
  virtual void ShowRelated() = 0;
  virtual void OnRelatedThumbArrived(const platform::Payload& record) = 0;

 protected:
  ~DetailRole() = default;
};

/// A form that sends what the user filled in.
class FormRole {
 public:
  /// 0 when the form was valid and its request is under way.
  virtual int Submit() = 0;

 protected:
  ~FormRole() = default;
};

/// The login and registration forms, which remember a login that succeeded.
class SignInRole {
 public:
  virtual void SaveLogin() = 0;
  /// The registration's verification picture arrived.
  virtual void ShowAuthCode() {}

 protected:
  ~SignInRole() = default;
};

/// The signed-in user's profile.
class ProfileRole {
 public:
  virtual void ShowMySpace() = 0;
  virtual void OnUserPictureArrived() = 0;

 protected:
  ~ProfileRole() = default;
};

/// A page whose tab bar switches what it shows.
class TabsRole {
 public:
  virtual void OnTabChanged(int tab) = 0;

 protected:
  ~TabsRole() = default;
};

/// The search page's keyword links.
class KeywordRole {
 public:
  virtual void OnKeywordChosen(const platform::OptionalText& keyword) = 0;

 protected:
  ~KeywordRole() = default;
};

/// The upload form's buttons that open a dialog.
class UploadFormRole {
 public:
  virtual void ShootVideo() = 0;
  virtual void SelectFile() = 0;
  virtual void ChooseChannel() = 0;

 protected:
  ~UploadFormRole() = default;
};

/// The transfer pages, whose rows show items of the transfer lists.
class TransfersRole {
 public:
  /// What the transfer events refresh.
  virtual TransferPage* transfer_page() = 0;
  virtual void OnLoadThumbs(int first) = 0;
  virtual void OnTransferThumbArrived(const platform::Payload& item) = 0;

 protected:
  ~TransfersRole() = default;
};

/// The upgrade download page, whose package is fetched while it is shown.
class UpgradeRole {
 public:
  /// The last run's end, Done or Failed, as the task tells it; false for that of a run that was
  /// stopped, which nobody waits for.
  virtual bool IsCurrentEnd() = 0;
  virtual void OnProgress() = 0;
  /// Starts the download again from nothing.
  virtual void RestartDownload() = 0;
  virtual void StopDownload() = 0;
  /// Where the package lies, in the device's form.
  virtual std::u16string PackagePath() const = 0;
  /// Whether the last run got the whole package, which therefore failed its check and is gone.
  virtual bool ReceivedWhole() const = 0;

 protected:
  ~UpgradeRole() = default;
};

}  // namespace vemla
