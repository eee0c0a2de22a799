// Win32 platform layer, forms: the tree control's items (a tree view whose
// items carry their index in the list they were given) and their selection.
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "platform/form.h"
#include "platform/win32/form_window.h"

namespace quorvel::platform {
namespace {

int IndexOf(HWND tree, HTREEITEM item) {
  TVITEMA data = {};
  data.mask = TVIF_PARAM;
  data.hItem = item;
  if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data))) return -1;
  return static_cast<int>(data.lParam);
}

// The item of that index among `item`, its siblings after it and their
// descendants; nullptr when there is none.
HTREEITEM FindItem(HWND tree, HTREEITEM item, int index) {
  for (; item != nullptr; item = TreeView_GetNextSibling(tree, item)) {
    if (IndexOf(tree, item) == index) return item;
    if (HTREEITEM below = FindItem(tree, TreeView_GetChild(tree, item), index)) return below;
  }
  return nullptr;
}

}  // namespace

void SetTreeItems(FormHandle form, int id, const std::vector<TreeItem>& items) {
  HWND tree = win32::FormControlWindow(form, id);
  if (tree == nullptr) return;
  TreeView_DeleteAllItems(tree);
  std::vector<HTREEITEM> made;
  made.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    const int parent = items[i].parent;
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent >= 0 && static_cast<size_t>(parent) < i ? made[parent] : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(items[i].text.c_str());
    insert.item.lParam = static_cast<LPARAM>(i);
    // An item that cannot be made leaves its children at the top.
    made.push_back(reinterpret_cast<HTREEITEM>(
        SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert))));
    if (made.back() == nullptr) made.back() = TVI_ROOT;
  }
}

void SelectTreeItem(FormHandle form, int id, int index) {
  HWND tree = win32::FormControlWindow(form, id);
  if (tree == nullptr) return;
  HTREEITEM item = index < 0 ? nullptr : FindItem(tree, TreeView_GetRoot(tree), index);
  // Selecting an item opens the branches above it, so that it shows.
  TreeView_SelectItem(tree, item);
}

int SelectedTreeItem(FormHandle form, int id) {
  HWND tree = win32::FormControlWindow(form, id);
  if (tree == nullptr) return -1;
  HTREEITEM item = TreeView_GetSelection(tree);
  return item == nullptr ? -1 : IndexOf(tree, item);
}

}  // namespace quorvel::platform
