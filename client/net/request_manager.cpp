#include "client/net/request_manager.h"

#include <system_error>
#include <utility>

#include "client/net/picture_loaders.h"
#include "client/net/web_requests.h"

namespace vemla {
namespace {

std::unique_ptr<CRequestManager>& Instance() {
  static std::unique_ptr<CRequestManager> instance;
  return instance;
}

template <std::size_t... kLists>
std::unique_ptr<CPictureLoader> MakeLoader(PictureList list, std::index_sequence<kLists...>) {
  std::unique_ptr<CPictureLoader> loader;
  ((static_cast<std::size_t>(list) == kLists
        ? void(loader = std::make_unique<CLoaderOf<static_cast<PictureList>(kLists)>>())
        : void()),
   ...);
  return loader;
}

}  // namespace

CRequestManager& CRequestManager::GetInstance() {
  auto& instance = Instance();
  if (!instance) instance.reset(new CRequestManager);
  return *instance;
}

void CRequestManager::DestroyInstance() { Instance().reset(); }

CRequestManager::~CRequestManager() {
  worker_.Stop();
  if (current_) current_->Stop();
  current_.reset();
  pending_.reset();
}

int CRequestManager::Start(platform::Mailbox window) {
  window_ = std::move(window);
  try {
    worker_.Start([this](std::stop_token stop) { WorkerLoop(stop); });
  } catch (const std::system_error&) {
    return kNoWorker;
  }
  return 0;
}

void CRequestManager::Silence() {
  const std::scoped_lock lock(mutex_);
  if (current_) current_->SetNotify(false);
}

int CRequestManager::SetRequest(const CRequestInfo& request) {
  Silence();
  stored_ = request;
  return 0;
}

std::unique_ptr<CBackgroundTask> CRequestManager::MakeTask(RequestType type) {
  switch (type) {
    case RequestType::SignIn: return std::make_unique<CSignInRequest>();
    case RequestType::Index: return std::make_unique<CIndexRequest>();
    case RequestType::ColumnCate: return std::make_unique<CColumnCateRequest>();
    case RequestType::Column: return std::make_unique<CColumnRequest>();
    case RequestType::ItemInfo: return std::make_unique<CItemInfoRequest>();
    case RequestType::Login: return std::make_unique<CLoginRequest>();
    case RequestType::Register: return std::make_unique<CRegisterRequest>();
    case RequestType::MySpace: return std::make_unique<CMySpaceRequest>();
    case RequestType::Share: return std::make_unique<CShareRequest>();
    case RequestType::RankingList: return std::make_unique<CRankingListRequest>();
    case RequestType::Search: return std::make_unique<CSearchRequest>();
    case RequestType::UploadSuccess: return std::make_unique<CUploadSuccessRequest>();
    case RequestType::Uploading: return std::make_unique<CUploadingRequest>();
    case RequestType::UploadFail: return std::make_unique<CUploadFailRequest>();
    case RequestType::AddFavor: return std::make_unique<CAddFavorRequest>();
    case RequestType::Dig: return std::make_unique<CDigRequest>();
    case RequestType::Bury: return std::make_unique<CBuryRequest>();
    case RequestType::MyFavor: return std::make_unique<CMyFavorRequest>();
    case RequestType::GetComment: return std::make_unique<CGetCommentRequest>();
    case RequestType::PutComment: return std::make_unique<CPutCommentRequest>();
    case RequestType::Related: return std::make_unique<CRelatedRequest>();
    case RequestType::Update: return std::make_unique<CUpdateRequest>();
    case RequestType::ClearCache: return std::make_unique<CClearCacheTask>();
    case RequestType::PlayVideoStat: return std::make_unique<CPlayVideoStatRequest>();
    case RequestType::Logout: return std::make_unique<CLogoutRequest>();
    case RequestType::UrlFetch: return std::make_unique<CUrlFetchRequest>();
    case RequestType::None:
    case RequestType::RegisterPage:
    case RequestType::HistoryPage: break;
  }
  return nullptr;
}

bool CRequestManager::StartRequest() {
  if (!stored_) return false;
  auto task = MakeTask(stored_->request_type);
  if (!task) return false;
  task->SetRequest(*stored_);
  return Queue(std::move(task));
}

bool CRequestManager::Queue(std::unique_ptr<CBackgroundTask> task) {
  task->SetWindow(window_);
  std::unique_ptr<CBackgroundTask> replaced;
  {
    const std::scoped_lock lock(mutex_);
    replaced = std::exchange(pending_, std::move(task));
  }
  // Never started, so nothing to stop.
  return true;
}

bool CRequestManager::QueueLoader(std::unique_ptr<CBackgroundTask> loader) {
  Silence();
  return Queue(std::move(loader));
}

bool CRequestManager::LoadPictures(PictureList list, int start, TransferTab tab) {
  constexpr auto kLists = static_cast<std::size_t>(PictureList::UserPicture) + 1;
  auto loader = MakeLoader(list, std::make_index_sequence<kLists>());
  if (!loader) return false;
  loader->SetStartIndex(start);
  loader->SetTab(tab);
  return QueueLoader(std::move(loader));
}

bool CRequestManager::RequestAuthCode() {
  return QueueLoader(std::make_unique<CAuthCodeRequest>());
}

void CRequestManager::WorkerLoop(const std::stop_token& stop) {
  while (platform::SleepFor(kTick, stop)) {
    std::unique_ptr<CBackgroundTask> finished;
    {
      const std::scoped_lock lock(mutex_);
      if (!pending_) continue;
      finished = std::move(current_);
    }
    // Stopped outside the lock: its last call to the UI thread may be waiting for the lock.
    if (finished) finished->Stop();
    finished.reset();
    CBackgroundTask* started = nullptr;
    {
      const std::scoped_lock lock(mutex_);
      current_ = std::move(pending_);
      started = current_.get();
    }
    // A task whose thread can't be made stays current, not running, until it is replaced.
    started->Start();
  }
}

}  // namespace vemla
