// GUI test program of the language chooser (a Win32 GUI executable): loads
// the text table from the shipped language files with a list of three
// entries, none of which is the user's language, so the chooser appears.
// Writes the user's language identifier and the loaded welcome title to a
// file for the driver. Usage: chooser_app.exe RESULT_FILE LANGUAGE_FOLDER
#include <cstdio>
#include <string>

#include "state/setup_state.h"
#include "platform/system.h"
#include "wizard/text_table.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  quorvel::Setup().Titel = "Chooser Test";
  std::string folder = argv[2];
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  quorvel::LoadTexts(folder, "deutsch.lng#7|russian.lng#25|english.lng#9|");

  FILE* result = std::fopen(argv[1], "wb");
  if (!result) return 3;
  std::fprintf(result, "lang=%04X\n", static_cast<unsigned>(quorvel::platform::UserDefaultLanguage()));
  const std::string& title = quorvel::GetText("Page01", "Titel");
  std::fwrite(title.data(), 1, title.size(), result);
  std::fclose(result);
  return 0;
}
