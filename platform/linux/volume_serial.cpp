/*
 * Derives a 32-bit volume serial from a UUID string by its shape, checking every character. Nine
 * characters with a dash at 4 read as one hex number. Sixteen hex digits give their last eight.
 * The 36-character dashed form folds its 16 bytes into one word. Any other shape yields nothing.
 */
#include "volume_serial.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <initializer_list>
#include <string>

namespace tarvino::linux_drives {

namespace {

// Hex digits, all of them: nothing where one is not.
template <typename Number> std::optional<Number> hex(std::string_view digits) {
    // Rejects empty input and any trailing character that is not a hex digit.
    Number v{};
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return v;
}

// The hex digits of text with dashes removed at the given positions only.
std::optional<std::string> digits(std::string_view text, std::initializer_list<std::size_t> dashes,
                                  std::size_t length) {
    if (text.size() != length) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool dashHere = std::find(dashes.begin(), dashes.end(), i) != dashes.end();
        if (dashHere) {
            if (text[i] != '-') return std::nullopt;
        } else {
            // Each character is checked alone, so a sign or other stray character anywhere is
            // refused.
            if (!hex<std::uint8_t>(text.substr(i, 1))) return std::nullopt;
            out += text[i];
        }
    }
    return out;
}

std::uint32_t littleEndian32(const std::array<std::uint8_t, 16>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(b[at + 3]) << 24;
}

} // namespace

std::optional<std::uint32_t> serialFromUuid(std::string_view uuid) {
    // For example, "1234-ABCD" gives 0x1234ABCD.
    if (auto fat = digits(uuid, {4}, 9)) return hex<std::uint32_t>(*fat);
    if (auto ntfs = digits(uuid, {}, 16))
        return hex<std::uint32_t>(std::string_view(*ntfs).substr(8));
    if (auto full = digits(uuid, {8, 13, 18, 23}, 36)) {
        std::array<std::uint8_t, 16> bytes{};
        // The dereference cannot fail, since digits() has already checked every character.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = *hex<std::uint8_t>(std::string_view(*full).substr(2 * i, 2));
        // Low 32 bits of le64(bytes 0-7) ^ le64(bytes 8-15).
        return littleEndian32(bytes, 0) ^ littleEndian32(bytes, 8);
    }
    // Lower or upper case digits are both accepted; anything else is nothing.
    return std::nullopt;
}

} // namespace tarvino::linux_drives
