#include "core/FileHelpers.h"

#include <vector>

namespace {

// Positions of the separators in a GBK path. A GBK trail byte can be 0x5C, so
// the path is walked character by character, never byte by byte.
std::vector<size_t> SeparatorPositions(const std::string& path) {
    std::vector<size_t> found;
    for (size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (c == '\\' || c == '/') {
            found.push_back(i);
        } else if (IsDBCSLeadByte(c) && i + 1 < path.size()) {
            ++i;
        }
    }
    return found;
}

}  // namespace

bool FileExists(const char* path) {
    if (!path || !*path) return false;
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const char* path) {
    if (!path || !*path) return false;
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateDirectories(const char* path, LPSECURITY_ATTRIBUTES security) {
    if (!path || !*path) return false;
    const std::string text(path);
    for (size_t slash : SeparatorPositions(text)) {
        // The first character is a root ("\" or "/"), never a folder to make.
        if (slash == 0) continue;
        CreateDirectoryA(text.substr(0, slash).c_str(), security);
    }
    return true;
}

std::string GetDirectoryPart(const char* path) {
    if (!path || !*path) return std::string();
    const std::string text(path);
    const std::vector<size_t> slashes = SeparatorPositions(text);
    if (slashes.empty()) return text;
    return text.substr(0, slashes.back() + 1);
}

std::wstring AnsiPathToWide(const char* path) {
    if (!path || !*path) return std::wstring();
    const int n = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (n <= 1) return std::wstring();
    std::wstring wide(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, path, -1, &wide[0], n);
    wide.resize(static_cast<size_t>(n - 1));
    return wide;
}
