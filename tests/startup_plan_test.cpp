#include "pango_font.h"
#include "startup_plan.h"
#include "xsettings.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using tarvino::FontDescription;
using tarvino::Session;
using tarvino::StartupPlan;

namespace {

// A session that answers as told, and counts what it was asked.
class Answers : public Session {
public:
    Compositor compositorIs = Compositor::absent;
    std::optional<FontDescription> published, gnome;
    int asked = 0;
    Compositor compositor() override { return ++asked, compositorIs; }
    std::optional<FontDescription> publishedFont() override { return ++asked, published; }
    std::optional<FontDescription> gnomeFont() override { return ++asked, gnome; }
};

const FontDescription cantarell{{"Cantarell"}, 11};
const FontDescription serif{{"DejaVu Serif"}, 13};
const std::map<std::string, std::string> x11 = {{"DISPLAY", ":0"}};
const std::map<std::string, std::string> both = {{"DISPLAY", ":0"},
                                                 {"WAYLAND_DISPLAY", "wayland-0"}};

std::map<std::string, std::string> with(std::map<std::string, std::string> variables,
                                        const std::map<std::string, std::string>& more) {
    for (const auto& [name, value] : more)
        variables[name] = value;
    return variables;
}

TEST(StartupPlan, ChoosesThePlatformAndTheFontFromWhatTheSessionOffers) {
    using C = Session::Compositor;
    const auto none = std::nullopt;
    const struct {
        const char* what;
        std::map<std::string, std::string> variables;
        tarvino::QtVersion qt;
        C compositor;
        std::optional<FontDescription> published, gnome;
        std::optional<std::string> platform;
        std::optional<FontDescription> font;
        int asked; // how many questions the session was asked
    } cases[] = {
        // clang-format off
        {"X11 under GNOME, its font published",
         with(x11, {{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}}),
         {6, 4}, C::absent, cantarell, serif, none, cantarell, 1},
        {"X11 under i3, a font published", with(x11, {{"XDG_CURRENT_DESKTOP", "i3"}}), {6, 8},
         C::absent, cantarell, none, none, cantarell, 1},
        {"X11, no desktop named (ssh -X): nothing asked", x11, {6, 4}, C::absent, cantarell, serif,
         none, none, 0},
        {"X11 under GNOME, nothing published yet: GNOME's setting",
         with(x11, {{"XDG_CURRENT_DESKTOP", "GNOME"}}), {6, 4}, C::absent, none, serif, none, serif, 2},
        {"X11 under Xfce, nothing published: the desktop's theme",
         with(x11, {{"XDG_CURRENT_DESKTOP", "XFCE"}}), {6, 4}, C::absent, none, serif, none, none, 1},
        {"X11 under KDE, whose manager serves GTK: Qt's own Plasma theme",
         with(x11, {{"XDG_CURRENT_DESKTOP", "KDE"}}), {6, 8}, C::absent, cantarell, none, none,
         none, 0},
        {"the user's theme under GNOME",
         with(x11, {{"QT_QPA_PLATFORMTHEME", "gtk3"}, {"XDG_CURRENT_DESKTOP", "GNOME"}}), {6, 4},
         C::absent, cantarell, none, none, none, 0},
        {"the user's style under GNOME",
         with(x11, {{"QT_STYLE_OVERRIDE", "Fusion"}, {"XDG_CURRENT_DESKTOP", "GNOME"}}), {6, 4},
         C::absent, cantarell, none, none, none, 0},
        {"Wayland alone", {{"WAYLAND_DISPLAY", "wayland-0"}}, {6, 8}, C::gnome, cantarell, serif,
         none, none, 0},
        {"the user's platform, Wayland", with(both, {{"QT_QPA_PLATFORM", "wayland"}}), {6, 4},
         C::gnome, cantarell, none, none, none, 0},
        {"the user's platform, X first",
         with(both, {{"QT_QPA_PLATFORM", "xcb;wayland"}, {"XDG_CURRENT_DESKTOP", "XFCE"}}), {6, 8},
         C::gnome, cantarell, none, none, cantarell, 1},
        {"KWin or sway draw title bars", both, {6, 4}, C::drawsTitleBars, cantarell, none,
         "wayland;xcb", none, 1},
        {"mutter before Qt 6.8: X, for a title bar", with(both, {{"XDG_CURRENT_DESKTOP", "GNOME"}}),
         {6, 4}, C::gnome, cantarell, none,
         "xcb;wayland", cantarell, 2},
        {"mutter on Qt 6.6: X, for a title bar", both, {6, 6}, C::gnome, none, none, "xcb;wayland",
         none, 1},
        {"mutter from Qt 6.8: Qt draws the title bar", both, {6, 8}, C::gnome, cantarell, none,
         "wayland;xcb", none, 1},
        {"weston draws none and places windows itself",
         with(both, {{"XDG_CURRENT_DESKTOP", "XFCE"}}),
         {6, 8}, C::drawsNoTitleBars, cantarell, none, "xcb;wayland", cantarell, 2},
        {"a WAYLAND_DISPLAY left behind", with(both, {{"XDG_CURRENT_DESKTOP", "MATE"}}), {6, 4},
         C::absent, none, none, "xcb", none, 2},
        {"built without the session's integration, or an answer broken off", both, {6, 4},
         C::unknown, none, none, none, none, 1},
        {"a socket made for this process: Qt's, not asked", with(both, {{"WAYLAND_SOCKET", "5"}}),
         {6, 8}, C::drawsNoTitleBars, none, none, none, none, 0},
        // clang-format on
    };
    for (const auto& c : cases) {
        Answers session;
        session.compositorIs = c.compositor;
        session.published = c.published;
        session.gnome = c.gnome;
        const auto variables = [&c](std::string_view name) -> std::optional<std::string> {
            const auto found = c.variables.find(std::string(name));
            return found == c.variables.end() ? std::nullopt : std::optional(found->second);
        };
        const StartupPlan plan = tarvino::planStartup(variables, c.qt, session);
        EXPECT_EQ(plan.platform, c.platform) << c.what;
        EXPECT_EQ(plan.font, c.font) << c.what;
        EXPECT_EQ(session.asked, c.asked) << c.what;
        const bool titleBarOff = std::ranges::count(
            plan.defaults,
            std::pair<std::string, std::string>("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1"));
        EXPECT_EQ(titleBarOff, c.qt.minor < 8) << c.what;
        EXPECT_EQ(plan.skipWaylandTeardown, c.qt.minor == 4) << c.what;
    }
}

// What this machine's Pango makes of names as desktops write them.
TEST(PangoFont, ReadsGtkFontNamesThroughPango) {
    const struct {
        const char* name;
        std::optional<FontDescription> expected;
    } cases[] = {
        {"Cantarell 11", FontDescription{{"Cantarell"}, 11}},
        {"DejaVu Serif Bold Italic 13.5", FontDescription{{"DejaVu Serif"}, 13.5, false, 700, 2}},
        {"Noto Sans, Liberation Sans Condensed 20px",
         FontDescription{{"Noto Sans", "Liberation Sans"}, 20, true, 400, 0, 2}},
        {"Cantarell Italic Light 15 @wght=200",
         FontDescription{{"Cantarell"}, 15, false, 300, 2, 4, 0, "wght=200"}},
        {"Sans Small-Caps weight=650 9", FontDescription{{"Sans"}, 9, false, 650, 0, 4, 1}},
        {"Cantarell,,Sans 10", FontDescription{{"Cantarell", "Sans"}, 10}},
        {"Bold 12", std::nullopt}, // no family: nothing to use
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tarvino::session::pangoFont(c.name), c.expected) << c.name;
}

// XSETTINGS data as its owner writes it, in either byte order.
class Settings {
public:
    explicit Settings(bool msb) : msb_(msb) { bytes_ = {static_cast<std::uint8_t>(msb), 0, 0, 0}; }
    Settings& integer(const std::string& name, std::uint32_t v) {
        head(0, name);
        number(v, 4);
        return count();
    }
    Settings& string(const std::string& name, const std::string& v) {
        head(1, name);
        number(static_cast<std::uint32_t>(v.size()), 4);
        padded(v);
        return count();
    }
    Settings& colour(const std::string& name) {
        head(2, name);
        bytes_.insert(bytes_.end(), 8, 0x7f);
        return count();
    }
    std::vector<std::uint8_t> bytes(std::size_t cut = 0) const {
        std::vector<std::uint8_t> all = bytes_;
        const std::vector<std::uint8_t> header = numbered(7, 4), n = numbered(settings_, 4);
        all.insert(all.begin() + 4, header.begin(), header.end());
        all.insert(all.begin() + 8, n.begin(), n.end());
        all.erase(all.end() - static_cast<std::ptrdiff_t>(cut), all.end());
        return all;
    }
    std::vector<std::uint8_t> bytesClaiming(std::uint32_t settings) {
        std::swap(settings, settings_);
        auto b = bytes();
        std::swap(settings, settings_);
        return b;
    }

private:
    std::vector<std::uint8_t> numbered(std::uint32_t v, int width) const {
        std::vector<std::uint8_t> out;
        for (int i = 0; i < width; ++i) {
            const int shift = 8 * (msb_ ? width - 1 - i : i);
            out.push_back(static_cast<std::uint8_t>(v >> shift));
        }
        return out;
    }
    void number(std::uint32_t v, int width) {
        const auto n = numbered(v, width);
        bytes_.insert(bytes_.end(), n.begin(), n.end());
    }
    void padded(const std::string& s) {
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        bytes_.insert(bytes_.end(), (4 - s.size() % 4) % 4, 0);
    }
    void head(std::uint8_t type, const std::string& name) {
        bytes_.push_back(type);
        bytes_.push_back(0);
        number(static_cast<std::uint32_t>(name.size()), 2);
        padded(name);
        number(3, 4); // the serial of its last change
    }
    Settings& count() {
        ++settings_;
        return *this;
    }
    bool msb_;
    std::uint32_t settings_ = 0;
    std::vector<std::uint8_t> bytes_;
};

Settings desktop(bool msb) {
    Settings s(msb);
    s.integer("Xft/DPI", 98304).colour("Gtk/Color").string("Net/ThemeName", "Adwaita");
    s.string("Gtk/FontName", "Cantarell 11").integer("Net/CursorBlink", 1);
    return s;
}

TEST(XSettings, TakesTheFontNameOnlyFromWholeXSettingsData) {
    const auto changed = [](std::vector<std::uint8_t> b, std::size_t at, std::uint8_t to) {
        b.at(at) = to;
        return b;
    };
    const struct {
        const char* what;
        std::vector<std::uint8_t> data;
        std::optional<std::string> expected;
    } cases[] = {
        {"least significant byte first", desktop(false).bytes(), "Cantarell 11"},
        {"most significant byte first", desktop(true).bytes(), "Cantarell 11"},
        {"names only near the font's",
         Settings(false).string("Gtk/FontNameX", "X 1").string("Gtk/Font", "Y 2").bytes(),
         std::nullopt},
        {"not published", Settings(false).integer("Xft/DPI", 1).bytes(), std::nullopt},
        {"empty", {}, std::nullopt},
        {"an unknown byte order", changed(desktop(false).bytes(), 0, 2), std::nullopt},
        // A setting cut short, or more settings claimed than are there, ends
        // the reading without reading past the data.
        {"the font's value cut short",
         Settings(false).string("Gtk/FontName", "Cantarell 11").bytes(4), std::nullopt},
        {"a colour cut short", Settings(true).colour("Gtk/Color").bytes(1), std::nullopt},
        {"more settings claimed than given",
         Settings(false).integer("Xft/DPI", 1).bytesClaiming(0xffffffff), std::nullopt},
        {"an unknown type before the font's",
         changed(Settings(false).integer("A", 1).string("Gtk/FontName", "S 1").bytes(), 12, 7),
         std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tarvino::session::xsettingsString(c.data, "Gtk/FontName"), c.expected) << c.what;
}

} // namespace
