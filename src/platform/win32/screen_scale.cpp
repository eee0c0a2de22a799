// Win32 platform layer, the screen's resolution: scaling the layouts and
// the stock GUI font for screens finer than 96 ppi (screen_scale.h).
#include "platform/win32/screen_scale.h"

namespace quorvel::platform::win32 {
namespace {
// On a finer screen Windows keeps the stock GUI font at its 96-ppi height
// while Wine scales it: the same face is made anew at 8 points for the
// screen, so texts fit the scaled controls on both.
constexpr int kGuiFontPoints = 8;
}  // namespace

int ScreenPixelsPerInch() {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return kBasePixelsPerInch;
  int ppi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return ppi > 0 ? ppi : kBasePixelsPerInch;
}

int ScaleToScreen(int value, int pixelsPerInch) {
  return MulDiv(value, pixelsPerInch, kBasePixelsPerInch);
}

GuiFont MakeGuiFont(int pixelsPerInch) {
  HFONT stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  if (pixelsPerInch == kBasePixelsPerInch || stock == nullptr) return {stock, false};
  LOGFONTA logical;
  if (GetObjectA(stock, sizeof logical, &logical) != sizeof logical) return {stock, false};
  logical.lfHeight = -MulDiv(kGuiFontPoints, pixelsPerInch, 72);
  logical.lfWidth = 0;
  HFONT scaled = CreateFontIndirectA(&logical);
  return scaled == nullptr ? GuiFont{stock, false} : GuiFont{scaled, true};
}

void ReleaseGuiFont(const GuiFont& font) {
  if (font.owned) DeleteObject(font.font);
}

}  // namespace quorvel::platform::win32
