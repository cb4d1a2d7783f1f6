// How a list page keeps its rows in step with the model's records, which replies extend page by
// page or replace: the rows follow the records, the wait for a page ends, and the position that
// the page's entry saved is used once.
#pragma once

#include "client/screens/nav_history.h"
#include "client/ui/lists/scroll_list.h"

namespace vemla {

/// Brings the rows up to the records: emptied first when a reply replaced the records since the
/// rows were filled, then a row for each record that none shows yet. Answers how many were kept.
template <class Rows, class Records>
int SyncRows(Rows& rows, const Records& records, int& shown_generation) {
  if (records.generation() != shown_generation) {
    rows.RemoveAll();
    shown_generation = records.generation();
  }
  const int kept = rows.GetCount();
  for (int i = kept; i < records.size(); ++i) rows.AddItem(records.GetItemAt(i));
  return kept;
}

/// Empties the list, which then waits for the first page of what it is to show.
inline void ClearForNewList(CScrollList& rows) {
  rows.RemoveAll();
  rows.SetLoadPending(true);
  rows.Layout();
  rows.Redraw();
}

/// The list waits for no page any more, so it may ask for the next one, and it asks for the
/// pictures of the rows in view.
inline void EndListWait(CScrollList& rows) {
  rows.SetLoadPending(false);
  rows.Layout();
  rows.Redraw();
}

/// Scrolls to where the user left the page's entry, and forgets the place.
inline void RestoreListPosition(CScrollList& rows) {
  if (CRequestInfo* current = CNavHistory::GetInstance().GetCurrent()) {
    rows.SetScrollPos(current->list_position);
    current->list_position = 0;
  }
}

}  // namespace vemla
