/*
 * Checks two readers of the desktop's font: parseFontDescription against a table of GTK font names
 * paired with what Pango gave for each, and xsettingsString against XSETTINGS byte blocks built
 * here. The first test reads the fixture row by row, skips comment lines and compares every field
 * of the parsed description. The second test builds blocks with the Settings writer, in both byte
 * orders, and also cut short, with a bad byte or claiming too many settings. It expects a font
 * name only from intact data that holds exactly Gtk/FontName.
 */
#include "desktop_font.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using tarvino::qt::FontDescription;

namespace {

// Splits on tabs and keeps empty fields between tabs; getline yields no field after a final tab,
// so one is added. For example, "a\t\t" gives "a", "", then the added "", which keeps the column
// count at 9 when the last column is empty.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, '\t');)
        out.push_back(field);
    if (!line.empty() && line.back() == '\t') out.emplace_back();
    return out;
}

std::string joined(const std::vector<std::string>& families) {
    std::string out;
    for (const std::string& f : families)
        out += (out.empty() ? "" : ",") + f;
    return out;
}

// Each row is what Pango itself gave for the name (tests/pango_fonts.py makes
// and checks the table): the program must read every name the same way.
TEST(DesktopFont, ReadsGtkFontNamesAsPangoDoes) {
    std::ifstream table(std::string(TARVINO_FIXTURES) + "/pango-fonts.tsv");
    ASSERT_TRUE(table) << "no table";
    int rows = 0;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#') continue;
        const auto f = fields(line);
        ASSERT_EQ(f.size(), 9u) << line;
        std::string name = f[0];
        // A quoted name loses its first and last characters; a lone quote character is left as it
        // is.
        if (name.size() > 1 && name.front() == '"') name = name.substr(1, name.size() - 2);
        ++rows;
        const auto font = tarvino::qt::parseFontDescription(name);
        if (f[1].empty()) { // no family: nothing to use
            EXPECT_EQ(font, std::nullopt) << name;
            continue;
        }
        ASSERT_TRUE(font) << name;
        EXPECT_EQ(joined(font->families), f[1]) << name;
        // Compares sizes in 1024ths rounded to the nearest, so tiny floating-point differences
        // vanish; 11.0 gives 11264.
        EXPECT_EQ(static_cast<long>(font->size * 1024 + 0.5), std::stol(f[2])) << name;
        EXPECT_EQ(font->pixels, f[3] == "1") << name;
        EXPECT_EQ(font->weight, std::stoi(f[4])) << name;
        EXPECT_EQ(font->style, std::stoi(f[5])) << name;
        EXPECT_EQ(font->stretch, std::stoi(f[6])) << name;
        EXPECT_EQ(font->variant, std::stoi(f[7])) << name;
        EXPECT_EQ(font->variations, f[8]) << name;
    }
    // Keeps a truncated or mostly commented table from passing with hardly any rows checked.
    EXPECT_GT(rows, 40);
}

// XSETTINGS data as its owner writes it, in either byte order.
class Settings {
public:
    // The first byte is the byte order (1 for most significant first) followed by three zero
    // bytes; bytes() later inserts the serial and the count after them.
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
    // Splices serial 7 in at offset 4 and the setting count at offset 8, which makes a 12-byte
    // header; cut drops that many bytes from the end to make truncated data.
    std::vector<std::uint8_t> bytes(std::size_t cut = 0) const {
        std::vector<std::uint8_t> all = bytes_;
        const std::vector<std::uint8_t> header = numbered(7, 4), n = numbered(settings_, 4);
        all.insert(all.begin() + 4, header.begin(), header.end());
        all.insert(all.begin() + 8, n.begin(), n.end());
        all.erase(all.end() - static_cast<std::ptrdiff_t>(cut), all.end());
        return all;
    }
    // Writes a count other than the real one, such as 0xffffffff, then restores the real count, so
    // the builder can still be used.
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
            // Byte i takes bits from the top down when msb_ is set, otherwise from the bottom up;
            // 3 in four bytes becomes 00 00 00 03 or 03 00 00 00.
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
        // Pads to a multiple of four: a 13-byte string gets 3 zeros, and the 12-byte
        // "Gtk/FontName" gets none.
        bytes_.insert(bytes_.end(), (4 - s.size() % 4) % 4, 0);
    }
    // A setting starts with its type (0 integer, 1 string, 2 colour), one zero byte, the name's
    // length in two bytes and the padded name.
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
    // The font name comes fourth, after an integer, a colour and a string, so the reader must step
    // over each kind of value to reach it.
    s.integer("Xft/DPI", 98304).colour("Gtk/Color").string("Net/ThemeName", "Adwaita");
    s.string("Gtk/FontName", "Cantarell 11").integer("Net/CursorBlink", 1);
    return s;
}

TEST(DesktopFont, TakesTheFontNameOnlyFromWholeXSettingsData) {
    // changed copies a block with one byte replaced; offset 0 is the byte order, and offset 12 is
    // the first setting's type, right after the header.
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
    // Only the two whole desktop blocks are expected to yield the name; every other case must give
    // nothing.
    for (const auto& c : cases)
        EXPECT_EQ(tarvino::qt::xsettingsString(c.data, "Gtk/FontName"), c.expected) << c.what;
}

} // namespace
