/*
 * Converts text between UTF-8 and UTF-16 with the Windows API; each direction first asks for the
 * length of the result, then converts into a string of exactly that size.
 */
#include "utf.h"

#include <windows.h>

namespace tarvino::win32 {

std::wstring widen(std::string_view utf8) {
    if (utf8.empty()) return {};
    // The explicit length means no terminator is counted, so n is exactly the number of characters
    // the result holds.
    const int size = static_cast<int>(utf8.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), n);
    return out;
}

std::string narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int size = static_cast<int>(utf16.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, out.data(), n, nullptr, nullptr);
    return out;
}

} // namespace tarvino::win32
