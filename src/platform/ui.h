// Platform layer, user interface: message boxes, the small list chooser
// window (the language chooser), and draining pending window events.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::platform {

// MessageBoxA style bits and answers, with their Windows values.
constexpr uint32_t kMbOk = 0x0;
constexpr uint32_t kMbOkCancel = 0x1;
constexpr uint32_t kMbYesNo = 0x4;
constexpr uint32_t kMbIconStop = 0x10;
constexpr uint32_t kMbIconQuestion = 0x20;
constexpr uint32_t kMbIconWarning = 0x30;
constexpr uint32_t kMbDefButton2 = 0x100;
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

// MessageBoxA with no owner window; returns the button's id (0 on failure).
int ShowMessageBox(const std::string& text, const std::string& caption, uint32_t style);

// 16 bits are room enough for a window's layout and halve the tables of them.
struct Rect {
  int16_t x, y, width, height;
};

// A small window with a caption bar but no system menu, its client area of
// the given size centred on the screen, holding a drop-down list (not
// editable) and one button, in the default GUI font. The first item is
// preselected. Returns the index of the item selected when the button is
// pressed, or -1 when the window is closed (Alt+F4) or cannot be made.
struct ListChooserLayout {
  std::string caption;
  int clientWidth, clientHeight;
  Rect list;
  Rect button;
  std::string buttonText;
};
int RunListChooser(const ListChooserLayout& layout, const std::vector<std::string>& items);

// Reads and discards pending window events until none is left.
void DrainEvents();

}  // namespace quorvel::platform
