#include "product.h"
#include "utf.h"
#include "win_form.h"

#include <cstdio>

namespace tarvino::win32 {

void reportFailure(std::string_view message, HWND owner) {
    std::fprintf(stderr, TARVINO_TITLE ": %.*s\n", static_cast<int>(message.size()),
                 message.data());
    std::fflush(stderr);
    // A window destroyed on the way here has posted WM_QUIT, which would end
    // the message box's own loop at once: the report must stay until read.
    MSG quit{};
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    // Owned by the window, which stays disabled while it is up: a key there
    // would close the window and, with it, the report.
    MessageBoxW(owner, widen(message).c_str(), L"" TARVINO_TITLE, MB_OK | MB_ICONERROR);
}

} // namespace tarvino::win32
