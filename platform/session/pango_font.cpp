/*
 * Turns a font name written as GTK writes it into a FontDescription by asking Pango's own parser,
 * which is loaded at run time, rather than parsing the name here. The library handle is kept for
 * the life of the process, and its functions are looked up again on each call. A missing function,
 * a name Pango cannot parse or a name that yields no family gives nothing.
 */
#include "pango_font.h"

#include "pango_api.h"
#include "shared_library.h"

#include <memory>
#include <string_view>

namespace tarvino::session {

std::optional<FontDescription> pangoFont(const std::string& name) {
    // Kept once loaded: GObject may hold types that Pango registers.
    static const SharedLibrary library("libpango-1.0.so.0");
    const auto fromString = library.get<pango::FromString>("pango_font_description_from_string");
    const auto release = library.get<pango::Free>("pango_font_description_free");
    const auto family = library.get<pango::Text>("pango_font_description_get_family");
    const auto variations = library.get<pango::Text>("pango_font_description_get_variations");
    const auto size = library.get<pango::Number>("pango_font_description_get_size");
    const auto absolute = library.get<pango::Number>("pango_font_description_get_size_is_absolute");
    const auto weight = library.get<pango::Enumerated>("pango_font_description_get_weight");
    const auto style = library.get<pango::Enumerated>("pango_font_description_get_style");
    const auto stretch = library.get<pango::Enumerated>("pango_font_description_get_stretch");
    const auto variant = library.get<pango::Enumerated>("pango_font_description_get_variant");
    if (!fromString || !release || !family || !variations || !size || !absolute || !weight ||
        !style || !stretch || !variant)
        return std::nullopt;
    const std::unique_ptr<pango::Description, pango::Free*> read(fromString(name.c_str()), release);
    if (!read) return std::nullopt;

    FontDescription font;
    // Pango may report several families separated by commas, and each non-empty one is kept in
    // order: "Cantarell,,Sans" gives Cantarell then Sans, because the empty piece between the two
    // commas is skipped.
    std::string_view families = family(read.get()) ? family(read.get()) : "";
    while (!families.empty()) {
        const auto comma = families.find(',');
        // Pango keeps an empty name between two commas.
        if (const auto one = families.substr(0, comma); !one.empty())
            font.families.emplace_back(one);
        families =
            comma == std::string_view::npos ? std::string_view() : families.substr(comma + 1);
    }
    if (font.families.empty()) return std::nullopt;
    // Pango counts 1024 units to a point, or to a pixel when the size is absolute, so a stored
    // 15360 becomes 15.0.
    font.size = size(read.get()) / 1024.0; // Pango's units
    font.pixels = absolute(read.get()) != 0;
    // Weight, style, stretch and variant keep Pango's enumeration numbers unchanged; Light, for
    // example, stays 300.
    font.weight = static_cast<int>(weight(read.get()));
    font.style = static_cast<int>(style(read.get()));
    font.stretch = static_cast<int>(stretch(read.get()));
    font.variant = static_cast<int>(variant(read.get()));
    // A null answer means the name has no variations, and the field keeps its default.
    if (const char* axes = variations(read.get())) font.variations = axes;
    return font;
}

} // namespace tarvino::session
