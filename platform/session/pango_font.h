#pragma once

#include "startup_plan.h"

#include <optional>
#include <string>

namespace tarvino::session {

// A font named as GTK names it ("Cantarell Italic Light 15 @wght=200"), read
// by Pango itself, loaded at run time. Nothing where Pango is not there or
// the name gives no family.
std::optional<FontDescription> pangoFont(const std::string& name);

} // namespace tarvino::session
