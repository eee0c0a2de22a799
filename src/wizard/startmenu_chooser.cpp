// Wizard user interface: the start-menu chooser's window and its wait for
// Apply or a close request, over the form layer; the tree and its
// decisions come from startmenu_folders.
#include "wizard/startmenu_chooser.h"

#include <vector>

#include "platform/form.h"
#include "text/joined_text.h"
#include "wizard/startmenu_folders.h"
#include "wizard/text_table.h"
#include "wizard/wizard_window.h"

namespace quorvel {
namespace {

constexpr int kTree = static_cast<int>(ChooserControl::FolderTree);
constexpr int kApply = static_cast<int>(ChooserControl::ApplyButton);

platform::FormHandle BuildChooserWindow() {
  const platform::FormSpec spec = {" " + GetText("Requester", "RQ3_Titel"), 220, 300, true,
                                   nullptr, 0, WizardWindow()};
  platform::FormHandle chooser = platform::CreateForm(spec);
  if (chooser == nullptr) return nullptr;
  const platform::ControlSpec controls[] = {
      {kTree, platform::ControlKind::Tree, 0, {10, 10, 200, 260}, 0, ""},
      {kApply, platform::ControlKind::PushButton, 0, {75, 276, 70, 20}, 0,
       GetText("Buttons", "Apply")},
  };
  for (const platform::ControlSpec& control : controls) platform::AddControl(chooser, control);
  platform::ShowForm(chooser);
  return chooser;
}

}  // namespace

std::string ChooseStartMenuFolder(const std::string& fieldText, const StartMenuRoots& roots) {
  platform::FormHandle chooser = BuildChooserWindow();
  if (chooser == nullptr) return "";
  platform::EnableForm(WizardWindow(), false);

  // Listed anew on every call: folders made meanwhile show.
  const std::vector<MenuItem> items = MenuItemsOf(ListMenuFolders({roots.user, roots.allUsers}));
  platform::SetTreeItems(chooser, kTree, MenuTreeOf(items));
  platform::FocusControl(chooser, kTree);
  platform::SelectTreeItem(chooser, kTree, PreselectedMenuItem(items, fieldText));

  std::string result;
  for (bool done = false; !done;) {
    const platform::FormEvent event = platform::WaitForFormEvent(chooser);
    switch (event.kind) {
      case platform::FormEventKind::Click:
        if (event.control != kApply) break;
        done = true;
        if (const int selected = platform::SelectedTreeItem(chooser, kTree); selected >= 0) {
          result = MenuItemPath(items, selected);
        } else {
          platform::ShowMessageBoxOver(chooser, GetText("Requester", "RQ1_Msg"),
                                       " " + GetText("Requester", "RQ1_Titel"),
                                       platform::kMbOk | platform::kMbIconStop);
          result = fieldText;
        }
        break;
      case platform::FormEventKind::FocusLost: break;
      case platform::FormEventKind::CloseRequest:
      case platform::FormEventKind::Gone: done = true; break;
    }
  }
  // The wizard is enabled before its owned window goes, so that it becomes
  // the active window again.
  platform::EnableForm(WizardWindow(), true);
  platform::CloseForm(chooser);
  return result;
}

}  // namespace quorvel
