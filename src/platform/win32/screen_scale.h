// Win32 platform layer, the screen's resolution: the 96-ppi lengths of the
// layouts as pixels of the screen, and the stock GUI font at the screen's
// size; the forms and the list chooser share them.
#pragma once
#include <windows.h>

namespace quorvel::platform::win32 {

constexpr int kBasePixelsPerInch = 96;

// The screen's vertical pixels per inch; 96 when it cannot be read.
int ScreenPixelsPerInch();
// A length of the 96-ppi layout on a screen of that resolution.
int ScaleToScreen(int value, int pixelsPerInch);

// The font for controls that name none: the stock GUI font, or on a finer
// screen the same face made anew for it (owned: release it with
// ReleaseGuiFont).
struct GuiFont {
  HFONT font = nullptr;
  bool owned = false;
};
GuiFont MakeGuiFont(int pixelsPerInch);
void ReleaseGuiFont(const GuiFont& font);

}  // namespace quorvel::platform::win32
