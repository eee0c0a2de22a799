// End-to-end tests, Win32 side: what Windows itself reads from a program's
// resources, as Explorer does: the version information through
// GetFileVersionInfo/VerQueryValue, the icon through ExtractIconEx and
// LoadImage, and the manifest through FindResource. Prints one line per
// value, texts in UTF-8.
//   resource_probe.exe FILE
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const wchar_t* text) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return "";
    std::string utf8(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &utf8[0], length, nullptr, nullptr);
    utf8.resize(size_t(length - 1));
    return utf8;
}

bool PrintVersion(const std::wstring& file) {
    DWORD unused = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &unused);
    if (size == 0) {
        std::printf("version: none (error %lu)\n", GetLastError());
        return false;
    }
    std::vector<char> block(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return false;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed) {
        std::printf("fixed: signature %08lX file %u.%u.%u.%u product %u.%u.%u.%u type %lu os %08lX\n",
                    fixed->dwSignature, HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                    HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS),
                    HIWORD(fixed->dwProductVersionMS), LOWORD(fixed->dwProductVersionMS),
                    HIWORD(fixed->dwProductVersionLS), LOWORD(fixed->dwProductVersionLS),
                    fixed->dwFileType, fixed->dwFileOS);
    }
    WORD* translation = nullptr;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translation), &length) || length < 4) {
        std::printf("translation: none\n");
        return false;
    }
    std::printf("translation: %04X %u\n", translation[0], translation[1]);
    wchar_t table[64];
    swprintf(table, 64, L"\\StringFileInfo\\%04X%04X\\", translation[0], translation[1]);
    for (const wchar_t* name : {L"ProductName", L"ProductVersion", L"FileVersion", L"CompanyName",
                                L"FileDescription", L"OriginalFilename", L"LegalCopyright"}) {
        wchar_t* text = nullptr;
        const bool found = VerQueryValueW(block.data(), (std::wstring(table) + name).c_str(),
                                          reinterpret_cast<void**>(&text), &length) && text;
        std::printf("%s: %s\n", Utf8(name).c_str(), found ? ("\"" + Utf8(text) + "\"").c_str() : "(none)");
    }
    return true;
}

// The size of an icon's colour bitmap and the colour of its centre, which
// tells one product's icon from another's.
void PrintIconSize(const char* what, HICON icon) {
    ICONINFO info = {};
    BITMAP bitmap = {};
    if (icon == nullptr || !GetIconInfo(icon, &info)) {
        std::printf("%s: none\n", what);
        return;
    }
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bitmap, &bitmap);
    std::printf("%s: %ldx%ld", what, bitmap.bmWidth, bitmap.bmHeight);
    if (info.hbmColor) {
        BITMAPINFO format = {};
        format.bmiHeader.biSize = sizeof format.bmiHeader;
        format.bmiHeader.biWidth = bitmap.bmWidth;
        format.bmiHeader.biHeight = -bitmap.bmHeight;  // top row first
        format.bmiHeader.biPlanes = 1;
        format.bmiHeader.biBitCount = 32;
        format.bmiHeader.biCompression = BI_RGB;
        std::vector<DWORD> pixels(size_t(bitmap.bmWidth) * size_t(bitmap.bmHeight));
        HDC screen = GetDC(nullptr);
        if (GetDIBits(screen, info.hbmColor, 0, UINT(bitmap.bmHeight), pixels.data(), &format, DIB_RGB_COLORS))
            std::printf(", centre %06lX", pixels[size_t(bitmap.bmHeight / 2) * size_t(bitmap.bmWidth) +
                                                 size_t(bitmap.bmWidth / 2)] & 0xFFFFFF);
        ReleaseDC(nullptr, screen);
    }
    std::printf("\n");
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
}

bool PrintIcons(const std::wstring& file) {
    const UINT count = ExtractIconExW(file.c_str(), -1, nullptr, nullptr, 0);
    std::printf("icon groups: %u\n", count);
    HICON large = nullptr, small = nullptr;
    ExtractIconExW(file.c_str(), 0, &large, &small, 1);
    PrintIconSize("large icon", large);
    PrintIconSize("small icon", small);
    if (large) DestroyIcon(large);
    if (small) DestroyIcon(small);
    // The group by its number, at the sizes Explorer asks for.
    HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) {
        std::printf("LoadLibraryEx: error %lu\n", GetLastError());
        return false;
    }
    // The group as it is stored: its count of images.
    HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    const BYTE* header = group ? static_cast<const BYTE*>(LockResource(LoadResource(module, group))) : nullptr;
    if (header && SizeofResource(module, group) >= 6) {
        std::printf("icon group 1: %u images\n", unsigned(header[4] | header[5] << 8));
    } else {
        std::printf("icon group 1: none\n");
    }
    // The manifest, which the program brings and the builder keeps: its
    // size and an FNV-1a hash, to compare with the program it came from.
    HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
    const BYTE* text = manifest ? static_cast<const BYTE*>(LockResource(LoadResource(module, manifest))) : nullptr;
    if (text) {
        const DWORD length = SizeofResource(module, manifest);
        unsigned hash = 2166136261u;
        for (DWORD i = 0; i < length; ++i) hash = (hash ^ text[i]) * 16777619u;
        std::printf("manifest: %lu bytes fnv %08x\n", length, hash);
    } else {
        std::printf("manifest: none\n");
    }
    for (int size : {16, 48, 256}) {
        HICON icon = static_cast<HICON>(LoadImageW(module, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0));
        char what[32];
        std::snprintf(what, sizeof what, "LoadImage %d", size);
        PrintIconSize(what, icon);
        if (icon) DestroyIcon(icon);
    }
    FreeLibrary(module);
    return count > 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: resource_probe FILE\n");
        return 2;
    }
    const bool version = PrintVersion(argv[1]);
    const bool icons = PrintIcons(argv[1]);
    return version && icons ? 0 : 1;
}
