/*
 * Reads one string setting that the X screen's XSETTINGS manager publishes. publishedString opens
 * its own XCB connection, finds the owner of the screen's _XSETTINGS_S selection and fetches that
 * window's _XSETTINGS_SETTINGS property as bytes. It then hands those bytes to xsettingsString,
 * which walks the list of settings with Reader. Reader is a cursor that refuses any read past the
 * end, so truncated or malformed data ends the walk with nothing instead of reading beyond the
 * buffer.
 */
#include "xsettings.h"

#include "c_handle.h"

#include <xcb/xcb.h>

namespace tarvino::session {

namespace {

// XSETTINGS numbers are in the byte order its first byte names.
class Reader {
public:
    // A first byte of 1 means most significant byte first, and any other value means least
    // significant first; empty data is read as least significant first.
    explicit Reader(std::span<const std::uint8_t> data)
        : data_(data), msb_(!data.empty() && data[0] == 1) {}
    bool skip(std::size_t n) {
        // The limit is checked by subtracting from the bytes that remain, so a huge n cannot
        // overflow at_ + n, and at_ never passes the end.
        if (n > data_.size() - at_) return false;
        at_ += n;
        return true;
    }
    std::optional<std::uint32_t> number(std::size_t width) {
        if (width > data_.size() - at_) return std::nullopt;
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < width; ++i) {
            // Bytes are taken most significant first, so little-endian data is walked backwards: a
            // width of 2 with bytes 0x34 0x12 gives 0x1234.
            const std::size_t byte = msb_ ? i : width - 1 - i;
            v = (v << 8) | data_[at_ + byte];
        }
        at_ += width;
        return v;
    }
    // n bytes, then padding to a multiple of four.
    std::optional<std::string_view> text(std::size_t n) {
        const auto* start = reinterpret_cast<const char*>(data_.data() + at_);
        // Pads (4 - n % 4) % 4 bytes: n = 5 pads 3, and n = 8 pads 0.
        if (!skip(n) || !skip((4 - n % 4) % 4)) return std::nullopt;
        return std::string_view(start, n);
    }

private:
    std::span<const std::uint8_t> data_;
    std::size_t at_ = 0;
    bool msb_;
};

} // namespace

std::optional<std::string> xsettingsString(std::span<const std::uint8_t> data,
                                           std::string_view name) {
    Reader in(data);
    // Only byte orders 0 and 1 are accepted, and the two four-byte skips pass over the header that
    // comes before the count of settings.
    if (data.empty() || data[0] > 1 || !in.skip(4) || !in.skip(4)) return std::nullopt;
    const auto count = in.number(4);
    if (!count) return std::nullopt;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto type = in.number(1);
        // Each setting has a one-byte type, one unused byte, a two-byte name length, the padded
        // name and a four-byte serial; the value follows these and depends on the type.
        const auto nameLength = (type && in.skip(1)) ? in.number(2) : std::nullopt;
        const auto key = nameLength ? in.text(*nameLength) : std::nullopt;
        if (!key || !in.skip(4)) return std::nullopt; // the serial of its last change
        // Settings that do not match are still read through, so the cursor reaches the next one;
        // an unknown type leaves the rest unreadable, so the search ends there.
        switch (*type) {
        case 0: // an integer
            if (!in.skip(4)) return std::nullopt;
            break;
        case 1: { // a string
            const auto length = in.number(4);
            const auto value = length ? in.text(*length) : std::nullopt;
            if (!value) return std::nullopt;
            // Only a string setting can match, and the first one with this name wins; an integer
            // or colour with the same name is passed over.
            if (*key == name) return std::string(*value);
            break;
        }
        case 2: // a colour: four 16-bit channels
            if (!in.skip(8)) return std::nullopt;
            break;
        default:
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<std::string> publishedString(std::string_view name) {
    int screen = 0;
    // A null display name means the DISPLAY environment variable; screen receives the default
    // screen's number, so screen 0 asks for _XSETTINGS_S0.
    const CHandle<xcb_connection_t, xcb_disconnect> c(xcb_connect(nullptr, &screen));
    if (xcb_connection_has_error(c.get())) return std::nullopt;
    const std::string selection = "_XSETTINGS_S" + std::to_string(screen);
    const auto intern = [&c](std::string_view atom) {
        return xcb_intern_atom(c.get(), 0, static_cast<std::uint16_t>(atom.size()), atom.data());
    };
    // Both atom requests are sent before either reply is awaited, so they share one round trip.
    const auto selectionCookie = intern(selection);
    const auto settingsCookie = intern("_XSETTINGS_SETTINGS");
    const CMemory<xcb_intern_atom_reply_t> selectionAtom(
        xcb_intern_atom_reply(c.get(), selectionCookie, nullptr));
    const CMemory<xcb_intern_atom_reply_t> settingsAtom(
        xcb_intern_atom_reply(c.get(), settingsCookie, nullptr));
    if (!selectionAtom || !settingsAtom) return std::nullopt;
    const CMemory<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        c.get(), xcb_get_selection_owner(c.get(), selectionAtom->atom), nullptr));
    if (!owner || owner->owner == XCB_NONE) return std::nullopt;
    // The length is counted in four-byte units, so at most 256 KiB is fetched; a setting beyond
    // that cut cannot be found.
    const CMemory<xcb_get_property_reply_t> property(
        xcb_get_property_reply(c.get(),
                               xcb_get_property(c.get(), 0, owner->owner, settingsAtom->atom,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16),
                               nullptr));
    // Only 8-bit data is read, so the value length is a count of bytes.
    if (!property || property->format != 8) return std::nullopt;
    const auto* bytes = static_cast<const std::uint8_t*>(xcb_get_property_value(property.get()));
    return xsettingsString(
        {bytes, static_cast<std::size_t>(xcb_get_property_value_length(property.get()))}, name);
}

} // namespace tarvino::session
