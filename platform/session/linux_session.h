#pragma once

#include "startup_plan.h"

namespace tarvino::session {

// What the running desktop session answers: its Wayland compositor, its
// XSETTINGS manager, GNOME's settings. Each library is opened only when asked.
class LinuxSession : public Session {
public:
    Compositor compositor() override;
    std::optional<FontDescription> publishedFont() override;
    std::optional<FontDescription> gnomeFont() override;
};

} // namespace tarvino::session
