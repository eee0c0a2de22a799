// End-to-end tests, Win32 side: a console program that reads back what an
// installation left (registry values, .lnk files, files with their times and
// bytes, extraction folders) through Windows itself, independent of the
// installer's code, and prints it in a stable text form. Known folders are
// printed as <Desktop>, <Programs>, ... so expected files hold on any machine.
#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<std::string, std::string>> g_folders;  // path, token
// Times from the test's run on (it sets QUORVEL_E2E_RUN_START, a FILETIME)
// differ on every run: they are shown as such, not as numbers.
unsigned long long g_runStart = ~0ull;

std::string WithSlash(std::string path) {
    if (!path.empty() && path.back() != '\\') path += '\\';
    return path;
}

std::string ShellFolder(int csidl) {
    char path[MAX_PATH] = "";
    return SHGetFolderPathA(nullptr, csidl, nullptr, 0, path) == S_OK ? WithSlash(path) : "";
}

std::string TempFolder() {
    char path[MAX_PATH] = "", longPath[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, path);
    if (GetLongPathNameA(path, longPath, MAX_PATH)) return WithSlash(longPath);
    return WithSlash(path);
}

std::string RegText(HKEY root, const std::string& key, const char* name) {
    HKEY handle;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return "";
    char value[MAX_PATH] = "";
    DWORD size = sizeof value - 1, type = 0;
    LONG status = RegQueryValueExA(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(handle);
    return status == ERROR_SUCCESS && type == REG_SZ ? std::string(value) : "";
}

void LoadFolderTokens() {
    std::vector<std::pair<std::string, std::string>> folders = {
        {ShellFolder(CSIDL_DESKTOPDIRECTORY), "<Desktop>\\"},
        {ShellFolder(CSIDL_PROGRAMS), "<Programs>\\"},
        {ShellFolder(CSIDL_COMMON_PROGRAMS), "<CommonPrograms>\\"},
        {ShellFolder(CSIDL_APPDATA), "<AppData>\\"},
        {ShellFolder(CSIDL_PERSONAL), "<MyDocuments>\\"},
        {ShellFolder(CSIDL_STARTUP), "<StartUp>\\"},
        {TempFolder(), "<Temp>\\"},
        {WithSlash(RegText(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                           "ProgramFilesDir")), "<ProgramFiles>\\"},
    };
    // The folder of the test's own files (the installer's SetupExeDir).
    char work[MAX_PATH] = "";
    DWORD length = GetEnvironmentVariableA("QUORVEL_E2E_WORK", work, MAX_PATH);
    if (length > 0 && length < MAX_PATH) folders.push_back({WithSlash(work), "<Work>\\"});
    for (auto& folder : folders)
        if (!folder.first.empty()) g_folders.push_back(folder);
    char start[32] = "";
    length = GetEnvironmentVariableA("QUORVEL_E2E_RUN_START", start, sizeof start);
    if (length > 0 && length < sizeof start) g_runStart = std::strtoull(start, nullptr, 10);
    // Longest first, so that a folder inside another keeps its own token.
    std::sort(g_folders.begin(), g_folders.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

std::string Tokens(std::string text) {
    for (const auto& [path, token] : g_folders) {
        for (size_t at = 0; (at = text.find(path, at)) != std::string::npos; at += token.size())
            text.replace(at, path.size(), token);
    }
    return text;
}

// Bytes as text: printable ASCII stays (the backslash too, so that paths
// stay readable), everything else (the REG_SZ's zero byte included) is
// shown as \xNN.
std::string Escaped(const BYTE* data, DWORD size) {
    std::string text;
    for (DWORD i = 0; i < size; ++i) {
        char c = static_cast<char>(data[i]);
        if (data[i] >= 0x20 && data[i] < 0x7F) {
            text += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", data[i]);
            text += hex;
        }
    }
    return text;
}

bool ParseRoot(const char* name, HKEY* root) {
    struct { const char* name; HKEY key; } roots[] = {
        {"HKLM", HKEY_LOCAL_MACHINE}, {"HKCU", HKEY_CURRENT_USER}, {"HKCR", HKEY_CLASSES_ROOT}};
    for (const auto& entry : roots)
        if (std::strcmp(entry.name, name) == 0) return *root = entry.key, true;
    return false;
}

const char* TypeName(DWORD type) {
    switch (type) {
        case REG_SZ: return "REG_SZ";
        case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
        case REG_DWORD: return "REG_DWORD";
        case REG_BINARY: return "REG_BINARY";
        case REG_MULTI_SZ: return "REG_MULTI_SZ";
        default: return "REG_OTHER";
    }
}

// The key's values in name order (name, type, size, bytes), then its
// subkeys the same way.
void PrintRegistryTree(HKEY root, const char* rootName, const std::string& key) {
    HKEY handle;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return;
    std::printf("key %s\\%s\n", rootName, Tokens(key).c_str());
    std::vector<std::string> lines, subkeys;
    for (DWORD index = 0;; ++index) {
        char name[256];
        BYTE data[4096];
        DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
        if (RegEnumValueA(handle, index, name, &nameSize, nullptr, &type, data, &dataSize) != ERROR_SUCCESS)
            break;
        lines.push_back("  \"" + std::string(name) + "\" " + TypeName(type) + " " +
                        std::to_string(dataSize) + " \"" + Tokens(Escaped(data, dataSize)) + "\"");
    }
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD nameSize = sizeof name;
        if (RegEnumKeyExA(handle, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        subkeys.push_back(name);
    }
    RegCloseKey(handle);
    std::sort(lines.begin(), lines.end());
    std::sort(subkeys.begin(), subkeys.end());
    for (const auto& line : lines) std::printf("%s\n", line.c_str());
    for (const auto& subkey : subkeys) PrintRegistryTree(root, rootName, key + "\\" + subkey);
}

// A shortcut read back through the shell's own link object.
int PrintShellLink(const std::string& path) {
    std::printf("link %s\n", Tokens(path).c_str());
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::printf("  missing\n");
        return 0;
    }
    IShellLinkA* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link)))) {
        std::printf("  no shell link object\n");
        return 1;
    }
    IPersistFile* file = nullptr;
    wchar_t widePath[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, widePath, MAX_PATH);
    int status = 1;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Load(widePath, STGM_READ))) {
        char text[MAX_PATH * 2];
        int number = 0;
        WORD hotkey = 0;
        text[0] = 0;
        link->GetPath(text, sizeof text, nullptr, SLGP_RAWPATH);
        std::printf("  target \"%s\"\n", Tokens(text).c_str());
        text[0] = 0;
        link->GetArguments(text, sizeof text);
        std::printf("  arguments \"%s\"\n", Tokens(text).c_str());
        text[0] = 0;
        link->GetWorkingDirectory(text, sizeof text);
        std::printf("  working folder \"%s\"\n", Tokens(text).c_str());
        text[0] = 0;
        link->GetIconLocation(text, sizeof text, &number);
        std::printf("  icon \"%s\",%d\n", Tokens(text).c_str(), number);
        link->GetShowCmd(&number);
        link->GetHotkey(&hotkey);
        text[0] = 0;
        link->GetDescription(text, sizeof text);
        std::printf("  show %d hotkey %u description \"%s\"\n", number, hotkey, text);
        status = 0;
    } else {
        std::printf("  unreadable\n");
    }
    if (file) file->Release();
    link->Release();
    return status;
}

// A library's version resource, as its first translation gives it (nothing
// for a library without one): built files change their bytes with every
// build, their version strings do not.
void PrintFileVersion(const std::string& path) {
    DWORD unused = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &unused);
    if (size == 0) return;
    std::vector<char> block(size);
    WORD* translation = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data()) ||
        !VerQueryValueA(block.data(), "\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &length) || length < 4)
        return;
    char table[64];
    std::snprintf(table, sizeof table, "\\StringFileInfo\\%04X%04X\\", translation[0], translation[1]);
    std::printf("  version");
    for (const char* name : {"FileVersion", "FileDescription"}) {
        char* text = nullptr;
        const bool found = VerQueryValueA(block.data(), (std::string(table) + name).c_str(),
                                          reinterpret_cast<void**>(&text), &length) && text;
        std::printf(" \"%s\"", found ? text : "");
    }
    std::printf("\n");
}

unsigned long long FileTimeValue(const FILETIME& time) {
    return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// FNV-1a over the file's bytes: enough to tell any change from the fixture.
bool FileHash(const std::string& path, unsigned* hash, DWORD* size) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    *hash = 2166136261u;
    *size = 0;
    BYTE buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        for (DWORD i = 0; i < got; ++i) *hash = (*hash ^ buffer[i]) * 16777619u;
        *size += got;
    }
    CloseHandle(file);
    return true;
}

// Bytes of a text file, one output line per line (with its "\r" shown), so
// that a comparison is byte for byte.
void PrintTextLines(const std::string& path, const std::string& shown) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return;
    std::string line;
    int number = 1;
    for (int c; (c = std::fgetc(file)) != EOF;) {
        line += static_cast<char>(c);
        if (c != '\n') continue;
        std::printf("  %s:%d \"%s\"\n", shown.c_str(), number++,
                    Tokens(Escaped(reinterpret_cast<const BYTE*>(line.data()), line.size())).c_str());
        line.clear();
    }
    if (!line.empty())
        std::printf("  %s:%d \"%s\"\n", shown.c_str(), number,
                    Tokens(Escaped(reinterpret_cast<const BYTE*>(line.data()), line.size())).c_str());
    std::fclose(file);
}

bool EndsWith(const std::string& text, const char* end) {
    size_t length = std::strlen(end);
    if (text.size() < length) return false;
    for (size_t i = 0; i < length; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - length + i])) != end[i]) return false;
    return true;
}

// Every file and folder below `folder` in name order: size, hash and
// last-write time of files; the properties of shortcuts; the lines of text
// files (the uninstall log among them).
void PrintTree(const std::string& folder) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    std::vector<WIN32_FIND_DATAA> entries;
    do {
        std::string name = found.cFileName;
        if (name != "." && name != "..") entries.push_back(found);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return std::strcmp(a.cFileName, b.cFileName) < 0; });
    for (const auto& entry : entries) {
        const std::string path = folder + entry.cFileName, shown = Tokens(path);
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            std::printf("folder %s\\\n", shown.c_str());
            PrintTree(path + "\\");
            continue;
        }
        const unsigned long long written = FileTimeValue(entry.ftLastWriteTime);
        const std::string when = written >= g_runStart ? "during the run" : std::to_string(written);
        // Shortcuts and text files hold paths of this machine: their
        // contents are shown instead of their size and hash.
        const bool shortcut = EndsWith(path, ".lnk");
        const bool text = EndsWith(path, ".txt") || EndsWith(path, ".dat") || EndsWith(path, ".ini");
        // The uninstaller's bytes change with every build of it.
        const bool uninstaller = EndsWith(path, "\\uninstall.exe");
        unsigned hash = 0;
        DWORD size = 0;
        if (shortcut || text || uninstaller) {
            std::printf("file %s written %s\n", shown.c_str(), when.c_str());
        } else if (FileHash(path, &hash, &size)) {
            std::printf("file %s size %lu fnv %08x written %s\n", shown.c_str(),
                        static_cast<unsigned long>(size), hash, when.c_str());
        } else {
            std::printf("file %s unreadable\n", shown.c_str());
        }
        if (shortcut) PrintShellLink(path);
        if (EndsWith(path, ".dll")) PrintFileVersion(path);
        if (text) PrintTextLines(path, shown);
    }
}

// What an installation can change: the program, desktop, Programs-menu and
// temporary folders, folders of their own at the top of C: (from "/P"), the
// uninstall entries and the remembered settings. A test compares the
// snapshots before and after a run.
int PrintSnapshot() {
    for (const char* token : {"<ProgramFiles>\\", "<Desktop>\\", "<Programs>\\", "<Temp>\\"})
        for (const auto& [path, name] : g_folders)
            if (name == token) PrintTree(path);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA("C:\\*", &found);
    std::vector<std::string> topFolders;
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != ".." &&
                lstrcmpiA(name.c_str(), "windows") != 0 && lstrcmpiA(name.c_str(), "users") != 0 &&
                lstrcmpiA(name.c_str(), "ProgramData") != 0 && lstrcmpiA(name.c_str(), "Program Files") != 0)
                topFolders.push_back(name);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    std::sort(topFolders.begin(), topFolders.end());
    for (const auto& name : topFolders) {
        std::printf("folder C:\\%s\\\n", name.c_str());
        PrintTree("C:\\" + name + "\\");
    }
    PrintRegistryTree(HKEY_LOCAL_MACHINE, "HKLM", "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
    PrintRegistryTree(HKEY_CURRENT_USER, "HKCU", "SOFTWARE\\Quorvel");
    return 0;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: quorvel_inspect snapshot | reg ROOT KEY | lnk FILE... | folder NAME\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    CoInitialize(nullptr);
    LoadFolderTokens();
    const std::string command = argv[1];
    int status = 2;
    HKEY root;
    if (command == "snapshot" && argc == 2) {
        status = PrintSnapshot();
    } else if (command == "reg" && argc == 4 && ParseRoot(argv[2], &root)) {
        PrintRegistryTree(root, argv[2], argv[3]);
        status = 0;
    } else if (command == "lnk" && argc >= 3) {
        status = 0;
        for (int i = 2; i < argc; ++i) status |= PrintShellLink(argv[i]);
    } else if (command == "folder" && argc == 3) {
        // The real path behind a token, for the test scripts: "folder Desktop".
        const std::string token = "<" + std::string(argv[2]) + ">\\";
        for (const auto& [path, name] : g_folders)
            if (name == token) std::printf("%s\n", path.c_str()), status = 0;
    } else {
        status = Usage();
    }
    std::fflush(stdout);
    CoUninitialize();
    return status;
}
