#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvino {

// A UI font as a desktop names it to GTK ("Cantarell 11"), as Pango read it.
struct FontDescription {
    std::vector<std::string> families;
    double size = 0; // none given: Qt's own size stays
    bool pixels = false;
    int weight = 400; // 100 to 1000, as Pango and Qt count
    // Pango's numbering: style 0 normal, 1 oblique, 2 italic; stretch 0
    // ultra-condensed to 8 ultra-expanded, 4 normal; variant 1 and 2 small caps.
    int style = 0;
    int stretch = 4;
    int variant = 0;
    std::string variations; // OpenType axes, as "wght=200,wdth=80"

    bool operator==(const FontDescription&) const = default;
};

// What the session answers, asked only where the plan needs the answer.
class Session {
public:
    enum class Compositor { unknown, absent, drawsTitleBars, gnome, drawsNoTitleBars };
    virtual ~Session() = default;
    // The Wayland compositor named by WAYLAND_DISPLAY: whether it answers;
    // whether it offers zxdg_decoration_manager_v1, that is, to draw its
    // windows' title bars itself; else whether it is GNOME's, which offers
    // gtk_shell1. Unknown: Qt's own order of its platforms.
    virtual Compositor compositor() = 0;
    // Gtk/FontName as the XSETTINGS manager that owns its selection publishes
    // it, read by Pango.
    virtual std::optional<FontDescription> publishedFont() = 0;
    // GNOME's own interface font setting (GSettings), read by Pango.
    virtual std::optional<FontDescription> gnomeFont() = 0;
};

struct StartupPlan {
    // Set only where the user has set nothing of that name.
    std::vector<std::pair<std::string, std::string>> defaults;
    // QT_QPA_PLATFORM, where the plan chooses the order of Qt's platforms.
    std::optional<std::string> platform;
    // The font the session publishes, with the desktop's theme left aside;
    // none: the theme's, as Qt loads it for every program.
    std::optional<FontDescription> font;
    // A Wayland connection ends with the process, not torn down by Qt first.
    bool skipWaylandTeardown = false;

    bool operator==(const StartupPlan&) const = default;
};

struct QtVersion {
    int major = 6, minor = 0;
};

// The environment's variables: nothing where one is unset.
using Variables = std::function<std::optional<std::string>(std::string_view)>;

// The start-up, from what the environment offers; asks the session only what
// it needs to know.
StartupPlan planStartup(const Variables& variables, QtVersion qt, Session& session);

// Whether a list of desktops as XDG_CURRENT_DESKTOP gives it (split by ':')
// names `desktop`, case aside.
bool desktopNamed(std::string_view desktops, std::string_view desktop);

} // namespace tarvino
