/*
 * Keeps the navigation state in one instance, built on first use and again after DestroyInstance.
 * SetCurrent pushes or drops the current entry and clears the came-back flag, while GoBack pops
 * the stack and sets it. The two drop methods filter the stack alone, so the current entry
 * survives them.
 */
#include "client/screens/nav_history.h"

#include <algorithm>
#include <array>
#include <memory>

namespace vemla {
namespace {

std::unique_ptr<CNavHistory>& Instance() {
  static std::unique_ptr<CNavHistory> instance;
  return instance;
}

template <std::size_t kCount>
void DropPages(std::vector<CRequestInfo>& stack, const std::array<PageType, kCount>& types) {
  std::erase_if(stack, [&](const CRequestInfo& entry) {
    return std::ranges::find(types, entry.page_type) != types.end();
  });
}

}  // namespace

CNavHistory& CNavHistory::GetInstance() {
  auto& instance = Instance();
  if (!instance) instance.reset(new CNavHistory);
  return *instance;
}

void CNavHistory::DestroyInstance() { Instance().reset(); }

void CNavHistory::SetCurrent(const CRequestInfo& request, Mode mode) {
  if (mode == Mode::Restart) back_.clear();
  // The first call has no entry to push. The current entry is moved from before the request is
  // copied, so a pushed request must not refer to it.
  if (mode == Mode::Push && current_) back_.push_back(std::move(*current_));
  current_ = request;
  came_back_ = false;
}

bool CNavHistory::GoBack() {
  if (back_.empty()) return false;
  current_ = std::move(back_.back());
  back_.pop_back();
  came_back_ = true;
  return true;
}

void CNavHistory::DropLoginPages() {
  DropPages(back_, std::array{PageType::Login, PageType::Register});
}

void CNavHistory::DropAccountPages() {
  DropPages(back_, std::array{PageType::MySpace, PageType::MailShare, PageType::Upload,
                              PageType::MyUploads, PageType::Favorites, PageType::History,
                              PageType::PostComment, PageType::UploadManager});
}

}  // namespace vemla
