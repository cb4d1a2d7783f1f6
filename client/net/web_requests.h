// One task class for each endpoint of the web API. They share one routine: make sure of the
// connection, send the request, try once more at once when that fails, write the reply into the
// model and its status on the UI thread, and tell the main dialog.
#pragma once

#include "client/model/data_center.h"
#include "client/net/background_task.h"
#include "client/net/request_status.h"

namespace vemla {

enum class Endpoint {
  SignIn,
  Index,
  ColumnCate,
  Column,
  ItemInfo,
  Login,
  Register,
  MySpace,
  Share,
  RankingList,
  Search,
  UploadSuccess,
  Uploading,
  UploadFail,
  AddFavor,
  Dig,
  Bury,
  MyFavor,
  GetComment,
  PutComment,
  Related,
  Update,
  PlayVideoStat,
  Logout,
  UrlFetch,
  AuthCode,
};

class CWebRequest : public CBackgroundTask {
 public:
  static constexpr int kTries = 2;

 protected:
  explicit CWebRequest(Endpoint endpoint) : endpoint_(endpoint) {}
  void Run() override;

 private:
  /// The whole exchange, with the tries.
  RequestResult Perform();
  struct Try;
  struct Identity;
  Identity ReadIdentity() const;
  /// Applies a reply, and on the last try also reports, in one call on the UI thread.
  bool Conclude(const Try& attempt, bool last);
  /// The status and the message, on the UI thread.
  void Tell(CDataCenter& model);

  Endpoint endpoint_;
  RequestResult result_ = RequestResult::Failed;
  bool reported_ = false;
};

template <Endpoint kEndpoint>
class CRequestOf final : public CWebRequest {
 public:
  CRequestOf() : CWebRequest(kEndpoint) {}
  /// The run must end while the whole task is still there.
  ~CRequestOf() override { Stop(); }
};

using CSignInRequest = CRequestOf<Endpoint::SignIn>;
using CIndexRequest = CRequestOf<Endpoint::Index>;
using CColumnCateRequest = CRequestOf<Endpoint::ColumnCate>;
using CColumnRequest = CRequestOf<Endpoint::Column>;
using CItemInfoRequest = CRequestOf<Endpoint::ItemInfo>;
using CLoginRequest = CRequestOf<Endpoint::Login>;
using CRegisterRequest = CRequestOf<Endpoint::Register>;
using CMySpaceRequest = CRequestOf<Endpoint::MySpace>;
using CShareRequest = CRequestOf<Endpoint::Share>;
using CRankingListRequest = CRequestOf<Endpoint::RankingList>;
using CSearchRequest = CRequestOf<Endpoint::Search>;
using CUploadSuccessRequest = CRequestOf<Endpoint::UploadSuccess>;
using CUploadingRequest = CRequestOf<Endpoint::Uploading>;
using CUploadFailRequest = CRequestOf<Endpoint::UploadFail>;
using CAddFavorRequest = CRequestOf<Endpoint::AddFavor>;
using CDigRequest = CRequestOf<Endpoint::Dig>;
using CBuryRequest = CRequestOf<Endpoint::Bury>;
using CMyFavorRequest = CRequestOf<Endpoint::MyFavor>;
using CGetCommentRequest = CRequestOf<Endpoint::GetComment>;
using CPutCommentRequest = CRequestOf<Endpoint::PutComment>;
using CRelatedRequest = CRequestOf<Endpoint::Related>;
using CUpdateRequest = CRequestOf<Endpoint::Update>;
using CPlayVideoStatRequest = CRequestOf<Endpoint::PlayVideoStat>;
using CLogoutRequest = CRequestOf<Endpoint::Logout>;
using CUrlFetchRequest = CRequestOf<Endpoint::UrlFetch>;
using CAuthCodeRequest = CRequestOf<Endpoint::AuthCode>;

/// "http://" and the API host.
std::u16string ApiRoot();

}  // namespace vemla
