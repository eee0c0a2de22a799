// Wizard user interface: the fonts F1 to F6 of the wizard's look, shared
// with the uninstaller's window so that both look alike. A control's font
// number n means Fn; 0 is the default GUI font.
#pragma once
#include "platform/form.h"

namespace quorvel {

inline constexpr platform::FontSpec kWizardFonts[] = {
    {"Arial", 8, false},          // F1
    {"Arial", 8, true},           // F2
    {"Arial", 9, false},          // F3
    {"Arial", 9, true},           // F4
    {"Arial", 12, true},          // F5
    {"MS Sans Serif", 8, true},   // F6
};
inline constexpr int kWizardFontCount = sizeof kWizardFonts / sizeof kWizardFonts[0];

}  // namespace quorvel
