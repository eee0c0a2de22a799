// Host platform layer, test control: what native tests use to set up the
// simulated Windows and to read what the code under test did. Not part of
// the installer; only the host build has it.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/form.h"
#include "platform/libraries.h"
#include "platform/pictures.h"
#include "platform/registry.h"
#include "platform/scripting.h"
#include "platform/ui.h"

namespace quorvel::host {

// Maps drive letters to folders below `root` ("C:\x" -> root/C/x), empties
// the drive folders root/A ... root/Z left by an earlier test, clears
// the registry, the recorded calls and the queued answers, and creates the
// default folders: C:\WINDOWS\, C:\WINDOWS\system32\, C:\TEMP\, the shell
// folders below C:\Users\user\ and C:\Program Files\, C:\Program Files\Common Files\;
// the registry gets ProgramFilesDir and CommonFilesDir. Before the first
// call drive paths map below $TMPDIR (else /tmp)/quorvel-host-<pid>/. When the process
// exits, the drive folders of every root it was given go, and each root
// that this leaves empty.
void ResetSandbox(const std::string& root);
// "X:\a\b" -> root/X/a/b (drive letter upper-cased); any other path passes
// through with "\" turned into "/". File names are case-sensitive on the host.
std::string HostPath(const std::string& windowsPath);

// Fault injection: OpenFile fails for a path containing this text; writes
// fail once this many more bytes have been written (a full disk).
void FailFileOpensContaining(const std::string& text);
void FailWritesAfterBytes(uint64_t bytes);
// A running program holds this file open without share-delete: opening it
// for writing, deleting it and replacing it (ReplaceOutcome::InUse) fail
// until the holds are released. Reading it still works.
void HoldFileInUse(const std::string& windowsPath);
void ReleaseFilesInUse();
// What ReplaceTargetFileAtRestart and DeleteFileAtRestart recorded, in
// order; `to` is empty for a removal. Nothing moves: Windows never restarts.
struct RestartOperation {
  std::string from, to;
};
const std::vector<RestartOperation>& RestartOperations();
// Makes both fail, as without the right to write HKEY_LOCAL_MACHINE.
void FailRestartOperations(bool fail);
// Handles not yet closed, for leak checks (they survive ResetSandbox).
int OpenFileHandles();
int OpenRegistryKeys();
// RegCreateKeyA fails below this root, as for a user without the right to
// write it (HKEY_LOCAL_MACHINE without administrator rights).
void DenyRegistryWrites(platform::RegRoot root);
int OpenProcessHandles();

void SetModulePath(const std::string& path);
void SetCommandLine(const std::string& commandLine);
void SetTemporaryFolder(const std::string& path);
void SetWindowsVersion(uint32_t version);   // default 0x1DB10106 (NT family)
void SetUserLanguage(uint16_t languageId);  // default 0x0409
// Makes ShellFolderPath fail for this folder.
void RemoveShellFolder(int csidl);

void SetRegistryValue(platform::RegRoot root, const std::string& path, const std::string& name,
                      uint32_t type, const std::string& bytes);
bool RegistryKeyExists(platform::RegRoot root, const std::string& path);

struct MessageBoxCall {
  std::string text, caption;
  uint32_t style;
  platform::FormHandle owner = nullptr;  // the form it is modal to
};
// Answers are taken in order; with none queued a box answers its first button.
void QueueMessageBoxAnswer(int id);
const std::vector<MessageBoxCall>& MessageBoxCalls();

struct ChooserCall {
  platform::ListChooserLayout layout;
  std::vector<std::string> items;
};
void QueueChooserAnswer(int index);  // -1: closed with Alt+F4; default 0
const std::vector<ChooserCall>& ChooserCalls();

struct ProcessStart {
  std::string commandLine, workingFolder;
  std::string installDirEnvironment;  // "InstallDir" at the moment of the start
  bool throughShell;
};
const std::vector<ProcessStart>& ProcessStarts();
// Exit code the next started processes report; default 0.
void SetNextExitCode(uint32_t code);
// Makes StartProcess fail for a command line that contains this text.
void FailStartsContaining(const std::string& text);
// Makes ShellOpen fail when its file + " " + parameters contains this text.
void FailShellOpensContaining(const std::string& text);
// When set, started processes run (exit code STILL_ACTIVE) until they are
// terminated or waited for; a wait ends them with the set exit code.
void KeepStartedProcessesRunning(bool running);
// Command lines of the processes ended with TerminateProcessNow.
const std::vector<std::string>& TerminatedProcesses();
uint64_t PausedMilliseconds();  // total of PauseMilliseconds; nothing sleeps
void SetRunningProcesses(const std::vector<std::string>& names);
void SetExistingMutex(const std::string& name);
int RestartPrompts();
// Folder browse dialog: answers taken in order, a folder ending in "\" or
// "" for Cancel; with none queued the dialog is cancelled.
struct BrowseCall {
  platform::FormHandle owner;
  std::string title, startFolder;
};
void QueueBrowseAnswer(const std::string& folder);
const std::vector<BrowseCall>& BrowseCalls();
int DrainEventCalls();

// Pictures: every attempt to make an image, in call order, with its outcome.
// Bitmap and icon files are read from their headers (sizes, depth); the OLE
// loader reads GIF and bitmap files by their headers; a device bitmap has
// the screen's 32 bits per pixel.
enum class PictureWay { BitmapSection, DeviceBitmap, IconFile, Pixels, Ole };
struct PictureCall {
  PictureWay way;
  std::string path;  // empty for Pixels and Ole
  bool made;
};
const std::vector<PictureCall>& PictureCalls();
// Makes every later attempt of this way fail (until ResetSandbox).
void FailPictureWay(PictureWay way);
struct HostImage {
  platform::ImageKind kind = platform::ImageKind::Bitmap;
  int width = 0, height = 0, bitsPerPixel = 0;
  std::vector<uint8_t> pixels;  // what MakeBitmapFromPixels was given
};
// The image behind a handle; nullptr when it was never made or is released.
const HostImage* ImageOf(const platform::Image& image);
int LiveImages();

// Libraries: the outcome of every later registration of an existing file
// (default: registered), and the paths of all registration attempts.
void SetLibraryRegistration(const platform::LibraryRegistration& outcome);
const std::vector<std::string>& LibraryRegistrations();

// Scripting: whether StartScriptEngine finds an engine (default yes), the
// answer of every later run (default: ran), and the texts handed over.
struct ScriptRun {
  std::string language, text;
  uint32_t timeoutMilliseconds;
};
void SetScriptEngineAvailable(bool available);
void SetScriptAnswer(const platform::ScriptOutcome& answer);
const std::vector<ScriptRun>& ScriptRuns();

// File version resources: what Version.dll reads from a file of the
// sandbox. `strings` are keyed by their full sub-block
// ("\\StringFileInfo\\040904B0\\FileVersion").
struct VersionResource {
  uint32_t blockSize = 1024;
  bool hasTranslation = true;
  uint16_t language = 0x0409, codePage = 0x04B0;
  std::map<std::string, std::string> strings;
};
void SetVersionResource(const std::string& path, const VersionResource& resource);
// Version.dll cannot be loaded (until the next reset).
void MakeVersionLibraryMissing(bool missing);
// Loaded and not yet released.
int LoadedVersionLibraries();

}  // namespace quorvel::host
