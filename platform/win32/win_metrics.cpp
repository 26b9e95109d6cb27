/*
 * Gives the form its screen measurements: the DPI of the screen or of a window, the outer window
 * size that holds the layout's client area, and fonts scaled to a DPI. Where Windows has a per-DPI
 * user32 call, the code looks it up by name at run time and falls back to the system-wide call
 * when it is absent. fittedFont searches through layout::fittingSize for the font height at which
 * the widest of several labels' texts fits the first label's client width. It measures each trial
 * height with a font that is created, selected into that label's device context and deleted again.
 */
#include "win_metrics.h"

#include "layout.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tarvino::win32 {

namespace {

// A user32 function that older Windows lack, looked up by name at run time.
template <typename Function> Function* user32(const char* name) {
    // Only looks in a user32 already loaded into the process and adds no reference, so there is
    // nothing to free; a missing module and a missing name both give null.
    const HMODULE module = GetModuleHandleW(L"user32.dll");
    return module
               ? reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(module, name)))
               : nullptr;
}

std::wstring textOf(HWND control) {
    // Makes room for the reported length plus the terminator GetWindowTextW writes; the resize
    // then trims to the count actually copied, which can be smaller.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// A window's device context (the screen's for none), released on every path.
class WindowDC {
public:
    explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDC() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

} // namespace

int systemDpi() {
    const WindowDC screen(nullptr);
    // Falls back to 96 when no screen device context can be had.
    return screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;
}

int windowDpi(HWND hwnd) {
    if (auto* forWindow = user32<UINT WINAPI(HWND)>("GetDpiForWindow"))
        if (const UINT dpi = forWindow(hwnd)) return static_cast<int>(dpi);
    return systemDpi();
}

SIZE frameSize(DWORD style, int dpi) {
    const layout::Rect client = layout::pixels(layout::clientArea, dpi);
    // The client rectangle is grown by the frame for this style, with no menu and no extended
    // style; the DPI-aware call sizes borders and caption at the given DPI, the older call at the
    // system DPI only.
    RECT frame{0, 0, client.width, client.height};
    using ForDpi = BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT);
    if (auto* forDpi = user32<ForDpi>("AdjustWindowRectExForDpi"))
        forDpi(&frame, style, FALSE, 0, static_cast<UINT>(dpi));
    else
        AdjustWindowRectEx(&frame, style, FALSE, 0);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

HFONT namedFont(const wchar_t* family, int hundredthsOfPoint, bool bold, int dpi) {
    // Converts points at 72 per inch, in hundredths, to pixels, with MulDiv rounding; for example,
    // 1100 at 96 DPI gives 1100·96/7200 ≈ 14.67, so -15. The sign asks for a character height.
    const int height = -MulDiv(hundredthsOfPoint, dpi, 7200);
    return CreateFontW(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, family);
}

LOGFONTW messageFont(int dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    using ForDpi = BOOL WINAPI(UINT, UINT, void*, UINT, UINT);
    // When the per-DPI call exists but fails, the system-DPI call is not tried, and both failures
    // end in the stock font below.
    if (auto* forDpi = user32<ForDpi>("SystemParametersInfoForDpi")) {
        if (forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi)))
            return metrics.lfMessageFont;
    } else if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        // Older Windows gives the metrics at the system DPI only.
        metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi, systemDpi());
        return metrics.lfMessageFont;
    }
    // As a last resort, returns the stock GUI font's description, which is not rescaled to the
    // DPI.
    LOGFONTW fallback{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof fallback, &fallback);
    return fallback;
}

HFONT fittedFont(LOGFONTW font, int dpi, std::span<const HWND> labels) {
    RECT client{};
    // labels must not be empty; the first label's width is the limit for all of them, and its
    // device context measures every text.
    GetClientRect(labels.front(), &client);
    const WindowDC first(labels.front());
    HDC dc = first.get();
    // lfHeight is a character height when negative, a cell height when positive.
    const int sign = font.lfHeight < 0 ? -1 : 1;
    const auto widest = [&font, dc, labels, sign](double pixels) {
        // Truncates the trial size to whole pixels, and the sign keeps the height's meaning.
        font.lfHeight = sign * static_cast<LONG>(pixels);
        const HFONT sized = CreateFontIndirectW(&font);
        const HGDIOBJ previous = SelectObject(dc, sized);
        LONG width = 0;
        for (HWND label : labels) {
            const std::wstring text = textOf(label);
            SIZE extent{};
            GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
            width = std::max(width, extent.cx);
        }
        // Puts the old font back before the trial font is deleted, so the deleted font is never
        // left selected into the DC.
        SelectObject(dc, previous);
        DeleteObject(sized);
        return static_cast<double>(width);
    };
    const double smallest = std::round(layout::smallestValuePoints * dpi / 72);
    // The search gets the message font's height as its start, the pixel floor, 1 and the width to
    // fit, and it calls widest for each size it tries.
    const double pixels =
        layout::fittingSize(std::abs(font.lfHeight), smallest, 1, client.right, widest);
    font.lfHeight = sign * static_cast<LONG>(pixels);
    // The caller owns the returned font.
    return CreateFontIndirectW(&font);
}

} // namespace tarvino::win32
