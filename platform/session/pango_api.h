#pragma once

// The few functions of Pango's C interface that read a font description,
// declared once, so that building needs no Pango headers; enumerations as
// their underlying type. tests/pango_api_check.cpp holds each against Pango's.
extern "C" {
struct _PangoFontDescription; // Pango's name for the opaque type
}

namespace tarvino::session::pango {

using Description = _PangoFontDescription;
using FromString = Description*(const char* text);
using Free = void(Description* description);
using Text = const char*(const Description* description);    // family, variations
using Number = int(const Description* description);          // size, gboolean's
using Enumerated = unsigned(const Description* description); // weight, style, ...

} // namespace tarvino::session::pango
