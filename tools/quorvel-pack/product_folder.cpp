// Builder: the walk over a product folder, its checks, and the language
// files taken by name from the shipped languages folder.
#include "product_folder.h"

#include <algorithm>

#include "local_files.h"
#include "text/ascii_case.h"
#include "payload/ini_document.h"
#include "product_texts.h"
#include "windows_names.h"

namespace quorvel::pack {
namespace {

// Turns a product folder on disk into two sorted item lists and a few values from its setup.ini.
// ScanProduct drives it: it lists the top level, sorts those entries into setup.ini, files/ and
// the rest, walks files/ recursively, then reads setup.ini and fetches language files the product
// lacks. The steps pass HostEntry records along, and ItemOf turns them into SourceItem with a
// clamped time. A failing step writes its reason to the shared error string and returns false,
// which ends the scan, except when listing the shipped languages folder.
constexpr uint64_t kLargestFileSize = 0xFFFFFFFFull;  // sizes in a pack are 32-bit

struct HostEntry {
  std::string hostName;
  std::string name;  // in the installer's code page
  std::string path;
  bool folder;
  uint64_t size;
  uint64_t fileTime;
};

// Fills only folder, size and fileTime; the caller has already set the names and the path. A link
// matters only when it leads to a folder.
bool StatEntry(const std::string& path, bool followFolderLinks, HostEntry* entry,
               std::string* error) {
  LocalEntry info;
  if (!StatLocal(path, &info, error)) return false;
  if (info.kind == LocalEntry::Kind::Folder) {
    if (info.link && !followFolderLinks) {
      *error = path + " is a link to a folder; such links are not followed";
      return false;
    }
  } else if (info.kind == LocalEntry::Kind::File) {
    // A size of 4294967295 bytes still passes; 4294967296 is the first one refused.
    if (info.size > kLargestFileSize) {
      *error = path + " is 4 GiB or larger; a pack holds files below 4 GiB";
      return false;
    }
  } else {
    *error = path + " is neither a file nor a folder";
    return false;
  }
  entry->folder = info.kind == LocalEntry::Kind::Folder;
  entry->size = info.size;
  entry->fileTime = info.fileTime;
  return true;
}

// The entries of one folder with converted names. Links to folders are
// followed only where asked (the top level): inside files/ they could loop.
bool ListFolder(const std::string& folder, bool followFolderLinks, unsigned codePage,
                std::vector<HostEntry>* entries, std::string* error) {
  std::vector<std::string> names;
  if (!ListLocalFolder(folder, &names, error)) return false;
  entries->clear();
  for (const std::string& hostName : names) {
    HostEntry entry;
    entry.hostName = hostName;
    entry.path = folder + "/" + hostName;
    std::string problem;
    if (!WindowsNameOf(hostName, codePage, &entry.name, &problem)) {
      *error = entry.path + ": " + problem;
      return false;
    }
    if (!StatEntry(entry.path, followFolderLinks, &entry, error)) return false;
    entries->push_back(entry);
  }
  return true;
}

// The stored name is a separate argument because it often differs from entry.name: inner items
// carry their folder prefix, and language files take the spelling used in setup.ini.
SourceItem ItemOf(const HostEntry& entry, const std::string& name, const TimeClamp& clamp) {
  SourceItem item;
  item.name = name;
  item.hostPath = entry.path;
  item.folder = entry.folder;
  item.size = entry.size;
  item.fileTime = clamp.Apply(entry.fileTime);
  return item;
}

bool CollectInner(const std::string& folder, const std::string& prefix, unsigned codePage,
                  const TimeClamp& clamp, std::vector<SourceItem>* items, std::string* error) {
  std::vector<HostEntry> entries;
  if (!ListFolder(folder, false, codePage, &entries, error)) return false;
  for (const HostEntry& entry : entries) {
    std::string name = prefix + entry.name;
    if (!entry.folder) {
      items->push_back(ItemOf(entry, name, clamp));
      continue;
    }
    items->push_back(ItemOf(entry, name + "\\", clamp));
    if (!CollectInner(entry.path, name + "\\", codePage, clamp, items, error)) return false;
  }
  return true;
}

// Compares bytes as unsigned values, independent of locale and of the order in which the host
// lists a folder. A folder still comes before its contents, since "bin\" is a prefix of
// "bin\x.dll".
void SortByName(std::vector<SourceItem>* items) {
  std::sort(items->begin(), items->end(),
            [](const SourceItem& a, const SourceItem& b) { return a.name < b.name; });
}

ProductDescription ReadDescription(const std::string& setupIni) {
  ProductDescription description;
  IniDocument ini;
  ini.Open(setupIni);
  ini.SelectGroup("Info");
  // The installer shows this title when the key is missing; the uninstaller should too.
  description.titel = ini.ReadString("Titel", "--- unkown ---");
  description.version = ini.ReadString("Version");
  description.author = ini.ReadString("Author");
  ini.SelectGroup("Settings");
  description.languageList = ini.ReadString("Language");
  ini.SelectGroup("Task");
  description.mutexString = ini.ReadString("MutexString");
  description.scriptFile = ini.ReadString("ScriptFile");
  ini.Close();
  return description;
}

// The result points into `entries` and is valid only while that vector stays unchanged.
const HostEntry* FindIgnoringCase(const std::vector<HostEntry>& entries, const std::string& name) {
  for (const HostEntry& entry : entries) {
    if (!entry.folder && SameIgnoringAsciiCase(entry.name, name)) return &entry;
  }
  return nullptr;
}

// Refusing separators, colons and dot names keeps a name from setup.ini from pointing outside the
// folder it is looked up in.
bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("\\/:") == std::string::npos;
}

// Adds each named language file that the product lacks from the shipped folder.
bool AddLanguageFiles(const std::vector<HostEntry>& top, const std::string& languagesDir,
                      unsigned codePage, const TimeClamp& clamp, ProductFolder* product,
                      std::string* error) {
  std::vector<HostEntry> shipped;
  bool shippedListed = false;
  for (const std::string& name : LanguageFileNames(product->description.languageList)) {
    const std::string named = "the language file \"" + name + "\" named in setup.ini (Settings/Language)";
    if (!IsPlainFileName(name)) {
      *error = named + " is not a plain file name";
      return false;
    }
    if (FindIgnoringCase(top, name) != nullptr) continue;
    if (!shippedListed && !languagesDir.empty()) {
      std::string ignored;
      ListFolder(languagesDir, true, codePage, &shipped, &ignored);
    }
    shippedListed = true;
    const HostEntry* found = FindIgnoringCase(shipped, name);
    if (found == nullptr) {
      *error = named + " is neither in the product folder nor in the languages folder " +
               (languagesDir.empty() ? "(none known)" : languagesDir);
      return false;
    }
    product->outer.push_back(ItemOf(*found, name, clamp));
  }
  return true;
}

// The product's own texts that the installer reads, as it should read them:
// setup.ini first, since it names the others. Every top-level file has its
// item in the outer pack by now.
bool ConvertTexts(const std::vector<HostEntry>& top, const HostEntry& setupIni, unsigned codePage,
                  const std::string& textFolder, ProductFolder* product, std::string* error) {
  const auto convert = [&](const HostEntry& entry) -> const SourceItem* {
    SourceItem& item = *std::find_if(product->outer.begin(), product->outer.end(),
                                     [&](const SourceItem& i) { return i.hostPath == entry.path; });
    TextProblem problem;
    if (TextCopyInCodePage(entry.path, entry.hostName, codePage, textFolder, &item.hostPath,
                           &item.size, &problem)) {
      return &item;
    }
    *error = ProblemText(entry.path, problem);
    return nullptr;
  };
  const SourceItem* description = convert(setupIni);
  if (description == nullptr) return false;
  product->description = ReadDescription(description->hostPath);
  for (const std::string& name :
       TextFileNames(product->description.languageList, product->description.scriptFile)) {
    const HostEntry* entry = FindIgnoringCase(top, name);
    if (entry != nullptr && entry != &setupIni && convert(*entry) == nullptr) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> LanguageFileNames(const std::string& languageList) {
  // Only entries ended by "|" count; a list without any "|" is one name.
  std::vector<std::string> fields;
  size_t bars = size_t(std::count(languageList.begin(), languageList.end(), '|'));
  // With "deutsch.lng#7|english.lng#9" there is one bar, so only "deutsch.lng#7" becomes a field
  // and the unterminated rest is dropped.
  if (bars == 0) {
    if (!languageList.empty()) fields.push_back(languageList);
  } else {
    size_t start = 0;
    // Running exactly `bars` times means find always succeeds. In "deutsch.lng#7|english.lng#9|"
    // the bars are at 13 and 27, so start goes from 0 to 14 to 28.
    for (size_t i = 0; i < bars; ++i) {
      size_t bar = languageList.find('|', start);
      fields.push_back(languageList.substr(start, bar - start));
      start = bar + 1;
    }
  }
  std::vector<std::string> names;
  for (const std::string& field : fields) {
    // Without a "#" find gives npos and the whole field is the name; a field such as "#7" leaves
    // an empty name and is skipped.
    std::string name = field.substr(0, field.find('#'));
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) {
      names.push_back(name);
    }
  }
  return names;
}

bool ScanProduct(const std::string& productDir, const std::string& languagesDir,
                 unsigned codePage, const std::string& textFolder, const TimeClamp& clamp,
                 ProductFolder* product, std::string* error) {
  *product = ProductFolder();
  std::vector<HostEntry> top;
  if (!ListFolder(productDir, true, codePage, &top, error)) return false;
  const HostEntry* setupIni = nullptr;
  const HostEntry* files = nullptr;
  for (const HostEntry& entry : top) {
    if (entry.hostName == "setup.ini" && !entry.folder) setupIni = &entry;
    if (entry.hostName == "files" && entry.folder) files = &entry;
  }
  if (setupIni == nullptr) {
    *error = "the product folder " + productDir + " has no setup.ini";
    return false;
  }
  if (files == nullptr) {
    *error = "the product folder " + productDir + " has no files/ folder";
    return false;
  }
  for (const HostEntry& entry : top) {
    if (entry.folder) {
      if (&entry != files) product->ignoredFolders.push_back(entry.hostName);
      continue;
    }
    if (SameIgnoringAsciiCase(entry.name, "setup.pck")) {
      *error = productDir + " has a file setup.pck; the builder makes it from files/";
      return false;
    }
    product->outer.push_back(ItemOf(entry, entry.name, clamp));
  }
  if (!CollectInner(files->path, "", codePage, clamp, &product->inner, error)) return false;
  SortByName(&product->inner);
  if (!ConvertTexts(top, *setupIni, codePage, textFolder, product, error)) return false;
  if (!AddLanguageFiles(top, languagesDir, codePage, clamp, product, error)) return false;
  SortByName(&product->outer);

  product->newestTime = std::max(clamp.Apply(setupIni->fileTime), clamp.Apply(files->fileTime));
  for (const SourceItem& item : product->inner) {
    product->newestTime = std::max(product->newestTime, item.fileTime);
    if (SameIgnoringAsciiCase(item.name, "uninstall.dat")) product->innerHasUninstallLog = true;
  }
  return true;
}

}  // namespace quorvel::pack
