// Compiled, never run: each function type the program declares for Pango is
// the one Pango's header gives, its enumerations read as their underlying type.
#include "pango_api.h"

#include <pango/pango.h>
#include <type_traits>

namespace {

template <typename T, bool = std::is_enum_v<T>> struct AsCalled { using type = T; };
template <typename T> struct AsCalled<T, true> { using type = std::underlying_type_t<T>; };
template <typename R, typename... A>
auto asCalled(R (*)(A...)) -> typename AsCalled<R>::type (*)(typename AsCalled<A>::type...);

template <auto function, typename Declared>
constexpr bool same = std::is_same_v<decltype(asCalled(function)), Declared*>;

namespace pango = tarvino::session::pango;
static_assert(same<&pango_font_description_from_string, pango::FromString>);
static_assert(same<&pango_font_description_free, pango::Free>);
static_assert(same<&pango_font_description_get_family, pango::Text>);
static_assert(same<&pango_font_description_get_variations, pango::Text>);
static_assert(same<&pango_font_description_get_size, pango::Number>);
static_assert(same<&pango_font_description_get_size_is_absolute, pango::Number>);
static_assert(same<&pango_font_description_get_weight, pango::Enumerated>);
static_assert(same<&pango_font_description_get_style, pango::Enumerated>);
static_assert(same<&pango_font_description_get_stretch, pango::Enumerated>);
static_assert(same<&pango_font_description_get_variant, pango::Enumerated>);

} // namespace
