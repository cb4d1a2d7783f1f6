/*
 * Keeps a constant table with one row for each list page and finds rows in it by page type.
 * LoadListPictures builds on that lookup and hands the row's kind of pictures to the request
 * manager, so a page has to name only itself and its first row.
 */
#include "client/screens/pages/list_roles.h"

#include <algorithm>

#include "client/net/request_manager.h"
#include "client/net/task_messages.h"
#include "client/ui/ui_messages.h"

namespace vemla {
namespace {

// Turns a pointer to a CDataCenter member into a plain function: the models need not share a type,
// only a member called `outcome`, and the table can hold them all as one kind of function pointer.
template <auto kModel>
const CRequestOutcome* OutcomeOf(const CDataCenter& model) {
  return &(model.*kModel).outcome;
}

using Page = PageType;
using Pictures = PictureList;
constexpr auto kVideoList = &OutcomeOf<&CDataCenter::video_list>;
constexpr bool kPaged = true;
constexpr bool kTransfers = true;

// Featured, VideoList and Search share one model. History and Downloads have no outcome function,
// so test the pointer before calling it.
constexpr ListRoleRow kRows[] = {
    {Page::Featured, kVideoList, WM_LIST_DONE, WM_LOAD_THUMBS, WM_LOAD_MORE, kPaged,
     Pictures::VideoList},
    {Page::VideoList, kVideoList, WM_LIST_DONE, WM_LOAD_THUMBS, WM_LOAD_MORE, kPaged,
     Pictures::VideoList},
    {Page::Search, kVideoList, WM_LIST_DONE, WM_LOAD_THUMBS, WM_LOAD_MORE, kPaged,
     Pictures::VideoList},
    {Page::MyUploads, &OutcomeOf<&CDataCenter::my_uploads>, WM_LIST_DONE, WM_LOAD_THUMBS,
     WM_LOAD_MORE, kPaged, Pictures::MyUploads},
    {Page::Favorites, &OutcomeOf<&CDataCenter::favorites>, WM_LIST_DONE, WM_LOAD_THUMBS,
     WM_LOAD_MORE, kPaged, Pictures::Favorites},
    {Page::History, nullptr, 0, WM_LOAD_THUMBS, WM_LOAD_MORE, !kPaged, Pictures::History},
    {Page::Comments, &OutcomeOf<&CDataCenter::comments>, WM_COMMENTS_DONE, WM_LOAD_COMMENT_PICTURES,
     WM_LOAD_MORE_COMMENTS, kPaged, Pictures::Commenters},
    {Page::Channels, &OutcomeOf<&CDataCenter::columns>, WM_COLUMNS_DONE, 0, 0, !kPaged,
     Pictures::ChannelIcons},
    {Page::Downloads, nullptr, 0, WM_LOAD_THUMBS, 0, !kPaged, Pictures::Downloads, kTransfers},
};

}  // namespace

const ListRoleRow* ListRoleOf(PageType page) {
  const auto found = std::ranges::find(kRows, page, &ListRoleRow::page);
  return found == std::end(kRows) ? nullptr : found;
}

void LoadListPictures(PageType page, int first) {
  if (const ListRoleRow* row = ListRoleOf(page)) {
    CRequestManager::GetInstance().LoadPictures(row->pictures, first);
  }
}

}  // namespace vemla
