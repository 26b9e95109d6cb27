#include "startup_plan.h"

#include <algorithm>
#include <cctype>

namespace tarvino {

// The plan, step by step; a value the user has set is always followed.
//
// | step      | when                        | what, and why                                   |
// |-----------|-----------------------------|-------------------------------------------------|
// | no GL     | always                      | Qt's GL integrations off: the raster engine     |
// |           |                             | paints the window, and a GL driver costs tens   |
// |           |                             | of MB and of ms                                 |
// | no portal | always                      | Qt 6.8's Screenshot portal query off: it starts |
// |           |                             | the portal, for a colour picker there is not    |
// | one a11y  | always                      | GTK's accessibility bridge off where Qt's GTK   |
// | bridge    |                             | theme loads GTK: Qt's bridge serves the window  |
// | title bar | Qt before 6.8               | Qt's Wayland title bar off: before 6.8 Qt draws |
// |           |                             | it only with GL                                 |
// | platform  | DISPLAY and WAYLAND_DISPLAY | the compositor asked for its globals:           |
// |           | both set, no platform named,| - zxdg_decoration_manager_v1 (KWin, sway): it   |
// |           | no WAYLAND_SOCKET (a socket |                                                 |
// |           | made for this process, which|                                                 |
// |           | a probe would take from Qt) |                                                 |
// |           |                             |   draws the title bar: Wayland, X as fallback   |
// |           |                             | - gtk_shell1 (mutter): Qt 6.8 draws the title   |
// |           |                             |   bar and mutter centres: Wayland first; before |
// |           |                             |   6.8, X first, for a title bar                 |
// |           |                             | - neither (weston): it draws no title bar and   |
// |           |                             |   places Wayland windows itself: X first        |
// |           |                             | - no answer (a WAYLAND_DISPLAY left behind): X  |
// |           |                             | - an answer broken off: Qt's own order          |
// | no Wayland| Qt 6.4                      | the process ends without Qt's Wayland teardown, |
// | teardown  |                             | once ours is released: 6.4.2's event thread can |
// |           |                             | wait for good in wl_display_read_events for a   |
// |           |                             | reader that never reads (seen under sway; no    |
// |           |                             | upstream report found)                          |
// | font      | X11; no theme or style      | the font the session publishes (XSETTINGS'      |
// |           | named by the user; a        | Gtk/FontName), else under GNOME its own setting |
// |           | desktop named, not KDE,     | (GSettings), read by Pango, with the desktop's  |
// |           | whose XSETTINGS manager     | theme left aside: GTK's theme takes 45-55 ms to |
// |           | serves GTK programs and     | give the same font. Without one, or without     |
// |           | whose theme is Qt's own     | Pango, the desktop's theme. No desktop named    |
// |           |                             | (a bare X server, ssh -X): nothing is asked     |
StartupPlan planStartup(const Variables& variables, QtVersion qt, Session& session) {
    const auto set = [&variables](std::string_view name) {
        const auto value = variables(name);
        return value && !value->empty();
    };
    StartupPlan plan;
    plan.defaults = {{"QT_XCB_GL_INTEGRATION", "none"},
                     {"QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none"},
                     {"QT_NO_XDG_DESKTOP_PORTAL", "1"},
                     {"NO_AT_BRIDGE", "1"}};
    const bool ownTitleBar = qt.major > 6 || (qt.major == 6 && qt.minor >= 8);
    if (!ownTitleBar) plan.defaults.emplace_back("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
    plan.skipWaylandTeardown = qt.major == 6 && qt.minor == 4;

    if (!set("QT_QPA_PLATFORM") && set("DISPLAY") && set("WAYLAND_DISPLAY") &&
        !set("WAYLAND_SOCKET")) {
        switch (session.compositor()) {
        case Session::Compositor::drawsTitleBars:
            plan.platform = "wayland;xcb";
            break;
        case Session::Compositor::gnome:
            plan.platform = ownTitleBar ? "wayland;xcb" : "xcb;wayland";
            break;
        case Session::Compositor::drawsNoTitleBars:
            plan.platform = "xcb;wayland";
            break;
        case Session::Compositor::absent:
            plan.platform = "xcb";
            break;
        case Session::Compositor::unknown:
            break;
        }
    }

    const std::string platform =
        plan.platform ? *plan.platform : variables("QT_QPA_PLATFORM").value_or("");
    const bool x11 = platform.empty() ? set("DISPLAY") && !set("WAYLAND_DISPLAY")
                                      : platform == "xcb" || platform.starts_with("xcb;");
    const std::string desktops = variables("XDG_CURRENT_DESKTOP").value_or("");
    if (!x11 || set("QT_QPA_PLATFORMTHEME") || set("QT_STYLE_OVERRIDE") ||
        !set("XDG_CURRENT_DESKTOP") || desktopNamed(desktops, "KDE"))
        return plan;
    plan.font = session.publishedFont();
    // Under GNOME's Wayland session, Xwayland may be started for this very
    // program, before gsd-xsettings has published anything.
    if (!plan.font && desktopNamed(desktops, "GNOME")) plan.font = session.gnomeFont();
    return plan;
}

bool desktopNamed(std::string_view desktops, std::string_view desktop) {
    const auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    while (!desktops.empty()) {
        const auto colon = desktops.find(':');
        if (std::ranges::equal(desktops.substr(0, colon), desktop, same)) return true;
        desktops =
            colon == std::string_view::npos ? std::string_view() : desktops.substr(colon + 1);
    }
    return false;
}

} // namespace tarvino
