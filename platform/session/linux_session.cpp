#include "linux_session.h"

#include "gnome_settings.h"
#include "pango_font.h"
#include "shared_library.h"
#include "xsettings.h"

#include <cstdint>
#include <cstring>
#include <wayland-client.h>

namespace tarvino::session {

// A function of the library, typed as its own header declares it.
#define TARVINO_WAYLAND(name) library.get<decltype(name)>(#name)

Session::Compositor LinuxSession::compositor() {
    // Opened only when there is a compositor to ask: an X11 session never
    // maps it, and on Wayland Qt maps it anyway.
    const SharedLibrary library("libwayland-client.so.0");
    const auto connect = TARVINO_WAYLAND(wl_display_connect);
    const auto roundtrip = TARVINO_WAYLAND(wl_display_roundtrip);
    const auto disconnect = TARVINO_WAYLAND(wl_display_disconnect);
    const auto marshal = TARVINO_WAYLAND(wl_proxy_marshal_constructor);
    const auto addListener = TARVINO_WAYLAND(wl_proxy_add_listener);
    const auto destroy = TARVINO_WAYLAND(wl_proxy_destroy);
    const auto* registryInterface = TARVINO_WAYLAND(wl_registry_interface);
    if (!connect || !roundtrip || !disconnect || !marshal || !addListener || !destroy ||
        !registryInterface)
        return Compositor::absent;

    wl_display* display = connect(nullptr);
    if (!display) return Compositor::absent;
    struct Offered {
        bool decorations = false, gtkShell = false;
    } offered;
    static const wl_registry_listener listener = {
        [](void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
            auto* o = static_cast<Offered*>(data);
            if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) o->decorations = true;
            if (std::strcmp(interface, "gtk_shell1") == 0) o->gtkShell = true;
        },
        [](void*, wl_registry*, std::uint32_t) {}};
    // What wl_display_get_registry() and wl_registry_add_listener() do
    // inline, through the library opened here.
    wl_proxy* registry = marshal(reinterpret_cast<wl_proxy*>(display), WL_DISPLAY_GET_REGISTRY,
                                 registryInterface, nullptr);
    bool answered = false;
    if (registry) {
        addListener(registry,
                    reinterpret_cast<void (**)(void)>(const_cast<wl_registry_listener*>(&listener)),
                    &offered);
        answered = roundtrip(display) >= 0;
        destroy(registry);
    }
    disconnect(display);
    if (!registry) return Compositor::absent;
    // Broken off mid-answer: what it offers is not known.
    if (!answered) return Compositor::unknown;
    if (offered.decorations) return Compositor::drawsTitleBars;
    return offered.gtkShell ? Compositor::gnome : Compositor::drawsNoTitleBars;
}

std::optional<FontDescription> LinuxSession::publishedFont() {
    const auto name = publishedString("Gtk/FontName");
    return name ? pangoFont(*name) : std::nullopt;
}

std::optional<FontDescription> LinuxSession::gnomeFont() {
    const auto name = gnomeSettingsString("org.gnome.desktop.interface", "font-name");
    return name ? pangoFont(*name) : std::nullopt;
}

} // namespace tarvino::session
