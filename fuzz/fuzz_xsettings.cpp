// The desktop's font as another X client publishes it: arbitrary XSETTINGS
// data, from which a string is taken only where the data holds it whole.
#include "xsettings.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const auto name = tarvino::session::xsettingsString({data, size}, "Gtk/FontName"))
        if (name->size() > size) std::abort();
    return 0;
}
