// Builder: reads and checks the whole product first, then packs it: the
// inner pack into a temporary file, the installer into a temporary file
// beside the output that takes the output's place at the end, so that bad
// input never leaves a file behind. Files are mapped and blocks written out
// as they are made: memory holds a few blocks in flight, whatever the size.
#include "pack_build.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include "build_progress.h"
#include "installer_resources.h"
#include "local_files.h"
#include "text/ascii_case.h"
#include "payload/pack_reader.h"
#include "payload/pack_writer.h"
#include "product_folder.h"
#include "sign_command.h"
#include "spill_files.h"
#include "uninstall_template.h"

namespace quorvel::pack {
namespace {

// Data offsets and sizes in a pack are 32-bit file positions.
constexpr uint64_t kLargestInstaller = 0xFFFFFFFFull;
constexpr const char* kUninstallerName = "Uninstall.exe";

// A file of the product, read when its turn comes; setup.pck is read so too,
// but the builder made it.
bool IsProductFile(const PackWriterEntry& entry) {
  return !entry.folder && entry.load && !entry.precompressed;
}

// An entry's file as the product folder names it.
std::string FileName(const PackWriterEntry& entry, bool inner) {
  std::string name = (inner ? "files/" : "") + entry.name;
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  return name;
}

// The file after `index` that the pack goes on with; empty after the last.
std::string NextFileName(const std::vector<PackWriterEntry>& entries, size_t index, bool inner) {
  for (size_t i = index + 1; i < entries.size(); ++i) {
    if (IsProductFile(entries[i])) return FileName(entries[i], inner);
  }
  return "";
}

// bytesIn is the sum of the sizes found by the scan, taken before packing starts; the done
// counters grow from the stored callback in RunBuild.
struct BuildTotals {
  size_t files = 0, filesDone = 0;
  uint64_t bytesIn = 0, bytesDone = 0;
  uint64_t bytesAdded = 0;  // what the builder adds: uninstall.dat, Uninstall.exe
};

// The files' bytes are read when their turn to be compressed comes, on the
// thread that compresses them.
std::vector<PackWriterEntry> SourceEntries(const std::vector<SourceItem>& items) {
  std::vector<PackWriterEntry> entries;
  for (const SourceItem& item : items) {
    PackWriterEntry entry;
    entry.name = item.name;
    entry.folder = item.folder;
    entry.creationTime = entry.lastWriteTime = item.fileTime;
    if (!item.folder) {
      std::string path = item.hostPath;
      entry.loadSize = item.size;
      entry.load = [path](std::string* error) {
        std::unique_ptr<EntryBytes> bytes = MapFile(path, error);
        if (bytes && bytes->Input().size > kLargestInstaller) {
          *error = path + " is 4 GiB or larger; a pack holds files below 4 GiB";
          bytes.reset();
        }
        return bytes;
      };
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Sets data and leaves load empty. That difference is how NextFileName, GeneratedBytes and the
// stored callback tell these entries from product files.
PackWriterEntry GeneratedEntry(const std::string& name, std::vector<uint8_t> data,
                               uint64_t fileTime) {
  PackWriterEntry entry;
  entry.name = name;
  entry.data = std::move(data);
  entry.creationTime = entry.lastWriteTime = fileTime;
  return entry;
}

void InsertByName(std::vector<PackWriterEntry>* entries, PackWriterEntry entry) {
  // The binary search needs entries already sorted by name, and inserting at its result keeps them
  // so. The comparison is by bytes: "Uninstall.exe" goes before "app.exe", because capitals come
  // first.
  auto at = std::lower_bound(
      entries->begin(), entries->end(), entry.name,
      [](const PackWriterEntry& e, const std::string& name) { return e.name < name; });
  entries->insert(at, std::move(entry));
}

void AddUninstallTemplate(const ProductFolder& product, std::vector<PackWriterEntry>* inner) {
  // uninstall.dat does not list itself: it is the uninstaller's own record,
  // which the uninstaller removes last, after every file it lists.
  std::vector<std::string> fileNames;
  for (const PackWriterEntry& entry : *inner) {
    if (!entry.folder) fileNames.push_back(entry.name);
  }
  std::string text = UninstallTemplate(product.description, fileNames);
  // The time is taken from the product instead of the clock, so the stamp does not depend on when
  // the build runs.
  InsertByName(inner, GeneratedEntry(kUninstallLogName,
                                     std::vector<uint8_t>(text.begin(), text.end()),
                                     product.newestTime));
}

// What the builder does to a program of its own before it is packed: the
// uninstaller gets the product's icon and version, and is signed.
using ProgramStep = std::function<bool(std::vector<uint8_t>* program, std::string* error)>;

// Uninstall.exe beside uninstall.dat, unless the product brings its own,
// which is packed as it is. Without one the build goes on, and the summary
// says what the product lacks.
bool AddUninstaller(const BuildRequest& request, const ToolEnvironment& environment,
                    const ProductFolder& product, const ProgramStep& prepare,
                    std::vector<PackWriterEntry>* inner, bool* missing, std::string* error) {
  *missing = false;
  for (const SourceItem& item : product.inner)
    if (!item.folder && SameIgnoringAsciiCase(item.name, kUninstallerName)) return true;
  const std::string path = ResolveUninstallerPath(
      request.uninstallerOption, ResolveStubPath(request.stubOption, environment), environment);
  if (path.empty()) {
    *missing = true;
    return true;
  }
  std::vector<uint8_t> data;
  if (!ReadWholeFile(path, &data, error) || !prepare(&data, error)) return false;
  InsertByName(inner, GeneratedEntry(kUninstallerName, std::move(data), product.newestTime));
  return true;
}

// The entries made here rather than read from the product carry their data.
uint64_t GeneratedBytes(const std::vector<PackWriterEntry>& entries) {
  uint64_t bytes = 0;
  for (const PackWriterEntry& entry : entries)
    if (!entry.folder && !entry.load) bytes += entry.data.size();
  return bytes;
}

void CountSources(const std::vector<SourceItem>& items, BuildTotals* totals) {
  for (const SourceItem& item : items) {
    if (item.folder) continue;
    totals->files += 1;
    totals->bytesIn += item.size;
  }
}

// The checks on the request that need no product scan.
bool CheckPaths(const BuildRequest& request, std::string* error) {
  // AbsolutePath needs the folder to exist but not the file, so a first build passes and a
  // mistyped folder is reported before any work is done.
  std::string output = AbsolutePath(request.outputPath);
  if (output.empty()) {
    *error = "the folder of the output " + request.outputPath + " does not exist";
    return false;
  }
  std::string product = AbsolutePath(request.productDir);
  // An empty result only shows that the parent is missing; IsFolder tests the product folder
  // itself.
  if (product.empty() || !IsFolder(product)) {
    *error = "the product folder " + request.productDir + " does not exist";
    return false;
  }
  // The added slash makes the match end at a whole name: with the product in /w/app,
  // /w/app/setup.exe is refused and /w/app2/setup.exe is allowed. Both paths come from
  // AbsolutePath, so they are compared in the same form.
  if (output == product || output.compare(0, product.size() + 1, product + "/") == 0) {
    *error = "the output " + request.outputPath + " lies inside the product folder " +
             request.productDir + "; it would pack itself";
    return false;
  }
  return true;
}

bool ReadStub(const BuildRequest& request, const ToolEnvironment& environment,
              std::vector<uint8_t>* stub, std::string* error) {
  std::string path = ResolveStubPath(request.stubOption, environment);
  if (path.empty()) {
    *error = "no setup stub: give --stub STUB.exe, set QUORVEL_STUB, or put setup-stub.exe "
             "beside quorvel-pack";
    return false;
  }
  if (!ReadWholeFile(path, stub, error)) return false;
  // An empty file reads without an error, but the installer would then start with the pack and
  // have no program in front of it.
  if (stub->empty()) {
    *error = "the setup stub " + path + " is empty";
    return false;
  }
  return true;
}

// The installer's pack as the installer finds it: a signing tool that put
// its signature anywhere but after the file would hide it.
bool PackIsFound(const std::string& path, std::string* error) {
  PackReader reader;
  if (reader.Open(path, nullptr) == 1) return true;
  *error = "after --sign the installer's pack is no longer found; the signature must be appended "
           "after it, as Authenticode signing tools do";
  return false;
}

// The ratio compares the packed bytes with everything packed: the files and
// what the builder adds, which for a small product outweighs them; the stub
// is named apart.
std::string Summary(const std::string& output, const BuildTotals& totals, uint64_t stubBytes,
                    uint64_t packBytes, double seconds) {
  char text[320];
  const uint64_t packedFrom = totals.bytesIn + totals.bytesAdded;
  // Guards the division when nothing was packed. With 900 bytes in, 100 added and 400 packed, the
  // ratio is 40.0%.
  double ratio = packedFrom == 0 ? 0.0 : 100.0 * double(packBytes) / double(packedFrom);
  std::snprintf(text, sizeof text,
                "%s: %zu files, %llu bytes in, %llu bytes packed (%.1f%% of them and the %llu "
                "bytes the builder adds), %llu bytes with the stub, %.2f s\n",
                output.c_str(), totals.files, static_cast<unsigned long long>(totals.bytesIn),
                static_cast<unsigned long long>(packBytes), ratio,
                static_cast<unsigned long long>(totals.bytesAdded),
                static_cast<unsigned long long>(stubBytes + packBytes), seconds);
  return text;
}

// Returns the exit code, so RunBuild can report and leave in one statement.
int Fail(Console& console, const std::string& error) {
  console.Err("quorvel-pack build: " + error + "\n");
  return 1;
}

}  // namespace

int RunBuild(const BuildRequest& request, const ToolEnvironment& environment, Console& console) {
  auto started = std::chrono::steady_clock::now();
  std::string error;
  TimeClamp clamp;
  if (environment.hasSourceDateEpoch && !ParseSourceDateEpoch(environment.sourceDateEpoch, &clamp)) {
    return Fail(console, "SOURCE_DATE_EPOCH=\"" + environment.sourceDateEpoch +
                             "\" is not a count of seconds since 1970");
  }
  std::vector<uint8_t> stub;
  ProductFolder product;
  TemporaryFolder temporary;
  if (!temporary.Ok()) return Fail(console, "cannot create a temporary folder");
  if (!CheckPaths(request, &error) || !ReadStub(request, environment, &stub, &error) ||
      !ScanProduct(request.productDir, ResolveLanguagesDir(request.languagesOption, environment),
                   request.codePage, temporary.Path(), clamp, &product, &error)) {
    return Fail(console, error);
  }
  ProgramLook look;
  if (!MakeProgramLook(request, product.description, environment, &look, &error) ||
      !GiveProgramLook(look, "Setup", request.outputPath, request.codePage, "the setup stub", &stub,
                       &error)) {
    return Fail(console, error);
  }
  const ProgramStep prepareUninstaller = [&](std::vector<uint8_t>* program, std::string* error) {
    if (!GiveProgramLook(look, "Uninstall", kUninstallerName, request.codePage, kUninstallerName,
                         program, error)) {
      return false;
    }
    if (request.signCommand.empty()) return true;
    // A folder of its own: the temporary folder also holds the product's texts.
    const std::string folder = temporary.Path() + "/signing";
    const std::string path = folder + "/" + kUninstallerName;
    return MakeFolders(folder, error) && WriteFileAtomically(path, {{program->data(), program->size()}}, error) &&
           SignFile(request.signCommand, path, kUninstallerName, error) &&
           ReadWholeFile(path, program, error);
  };
  for (const std::string& folder : product.ignoredFolders) {
    console.Err("quorvel-pack build: note: the top-level folder " + folder +
                " is not packed (only files/ and top-level files are)\n");
  }

  BuildTotals totals;
  CountSources(product.inner, &totals);
  CountSources(product.outer, &totals);
  BuildProgress progress(console, totals.bytesIn);
  std::vector<PackWriterEntry> inner = SourceEntries(product.inner);
  std::vector<PackWriterEntry> outer = SourceEntries(product.outer);
  if (!product.innerHasUninstallLog) AddUninstallTemplate(product, &inner);
  bool noUninstaller = false;
  if (!AddUninstaller(request, environment, product, prepareUninstaller, &inner, &noUninstaller, &error))
    return Fail(console, error);
  totals.bytesAdded = GeneratedBytes(inner);

  PackWriteOptions options;
  options.storage = PackStorage::AlwaysBlock;
  options.block.checksum = true;
  options.block.neverRawSized = true;
  options.block.level = request.level;
  options.threads = request.threads;
  const std::vector<PackWriterEntry>* current = &inner;
  options.stored = [&](size_t index) {
    const PackWriterEntry& entry = (*current)[index];
    if (!IsProductFile(entry)) return;
    totals.filesDone += 1;
    totals.bytesDone += entry.loadSize;
    progress.FileStored(entry.loadSize, NextFileName(*current, index, current == &inner));
  };
  // A large file moves the line as its stretches are stored.
  options.storedPart = [&](size_t index, uint64_t bytes) {
    const PackWriterEntry& entry = (*current)[index];
    if (IsProductFile(entry)) progress.PartStored(bytes, FileName(entry, current == &inner));
  };
  options.dataOffset = 0;
  SpillFiles spills(temporary.Path());
  options.spill = [&spills](std::string* error) { return spills.Create(error); };
  const std::string innerPath = temporary.Path() + "/setup.pck";
  OutputFile innerPack;
  if (!innerPack.Open(innerPath, &error)) return Fail(console, error);
  if (!WritePack(inner, options, &innerPack, &error)) {
    return Fail(console, innerPack.Failure().empty() ? error : innerPack.Failure());
  }
  if (innerPack.Written() > kLargestInstaller) {
    return Fail(console, "setup.pck would be 4 GiB or larger");
  }
  if (!innerPack.Commit(&error)) return Fail(console, error);
  inner.clear();
  PackWriterEntry setupPck = GeneratedEntry("setup.pck", {}, product.newestTime);
  setupPck.load = [innerPath](std::string* error) { return MapFile(innerPath, error); };
  setupPck.loadSize = innerPack.Written();
  // Its entries are compressed blocks already; a second search would find nothing.
  setupPck.precompressed = true;
  InsertByName(&outer, std::move(setupPck));

  if (stub.size() > kLargestInstaller) return Fail(console, "the setup stub is 4 GiB or larger");
  options.dataOffset = uint32_t(stub.size());
  current = &outer;
  OutputFile installer;
  if (!installer.Open(request.outputPath, &error)) return Fail(console, error);
  installer.Write(stub.data(), stub.size());
  if (!WritePack(outer, options, &installer, &error)) {
    return Fail(console, installer.Failure().empty() ? error : installer.Failure());
  }
  const uint64_t bytesOut = installer.Written();
  if (bytesOut > kLargestInstaller) {
    return Fail(console, "the installer would be 4 GiB or larger; pack positions are 32-bit");
  }
  progress.Clear();
  OutputFile::FinishStep sign;
  if (!request.signCommand.empty()) {
    sign = [&request](const std::string& path, std::string* error) {
      return SignFile(request.signCommand, path, "the installer", error) && PackIsFound(path, error);
    };
  }
  if (!installer.Commit(&error, sign)) return Fail(console, error);
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  console.Out(Summary(request.outputPath, totals, stub.size(), bytesOut - stub.size(), seconds));
  if (noUninstaller) {
    console.Out("no Uninstall.exe was found (--uninstaller FILE.exe): the installed product "
                "cannot be removed\n");
  }
  return 0;
}

}  // namespace quorvel::pack
