#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tarvino::session {

// A string setting from the XSETTINGS property's bytes, as its owner wrote
// them; nothing where it is absent or the data is malformed.
std::optional<std::string> xsettingsString(std::span<const std::uint8_t> data,
                                           std::string_view name);

// A string the X display's XSETTINGS manager publishes, where a manager owns
// the selection of the default screen; nothing where not X or none does.
std::optional<std::string> publishedString(std::string_view name);

} // namespace tarvino::session
