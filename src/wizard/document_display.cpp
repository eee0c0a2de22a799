// Wizard user interface: the licence and readme display, above the
// platform layer's Rich Edit streaming.
#include "wizard/document_display.h"

#include "text/ascii_case.h"
#include "platform/form.h"
#include "wizard/wizard_window.h"

namespace quorvel {

// Only "RTF" counts, so folding ASCII letters is all the upper-casing the
// comparison needs.
bool IsRichTextName(const std::string& path) { return HasExtension(path, "rtf"); }

void LoadDocument(WizardControl editor, const std::string& path) {
  platform::StreamFileIntoRichText(WizardWindow(), ControlId(editor), path, IsRichTextName(path));
}

}  // namespace quorvel
