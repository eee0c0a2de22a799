// Wizard user interface: the licence and readme display. A document is
// streamed into its read-only Rich Edit box as rich text or plain 8-bit
// text, decided by the file name's extension.
#pragma once
#include <string>

#include "wizard/wizard_controls.h"

namespace quorvel {

// Whether the file name's extension (after its last ".") is "RTF" in any
// letter case.
bool IsRichTextName(const std::string& path);
// Replaces the box's content with the file's; a file that does not open
// leaves the box as it was.
void LoadDocument(WizardControl editor, const std::string& path);

}  // namespace quorvel
