// GoogleTest prints a struct it knows nothing about as a dump of its bytes, and the test
// names that CTest makes from a parameter carry that dump. A test file whose parameter structs
// are plain aggregates declares `using quarnel::test::PrintTo;` in their namespace: each such
// struct then prints as its fields in order, "{3, 1, \"Lowpass\"}", every field printed the
// way GoogleTest prints it (an enumeration as its number, a nested aggregate the same way).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace quarnel::test {

namespace detail {

// Converts to any field type, so that T{AnyField{}...} tells how many fields T has.
struct AnyField {
    template <class U>
    operator U() const;
};

template <class T, std::size_t... I>
constexpr bool bracedWith(std::index_sequence<I...>) {
    return requires { T{(static_cast<void>(I), AnyField{})...}; };
}

template <class T, std::size_t N = 0>
constexpr std::size_t fieldCount() {
    if constexpr (N < 16 && bracedWith<T>(std::make_index_sequence<N + 1>{}))
        return fieldCount<T, N + 1>();
    else
        return N;
}

template <class T>
constexpr bool printsAsFields() {
    if constexpr (std::is_class_v<T> && std::is_aggregate_v<T>)
        return fieldCount<T>() > 0 && fieldCount<T>() <= 12;
    else
        return false;
}

template <class T>
void printFields(const T& value, std::ostream* os);

// Whether GoogleTest prints a value of type F as more than a dump of its bytes.
template <class F>
constexpr bool printedByGoogleTest() {
    return !std::is_class_v<F> || requires(std::ostream& o, const F& f) { o << f; } ||
           requires(const F& f) { f.begin(), f.end(); } ||
           requires { std::tuple_size<F>::value; } || requires(const F& f) { f.has_value(); };
}

template <class F>
constexpr bool optionalEnum() {
    if constexpr (requires(const F& f) { f.has_value(), *f; })
        return std::is_enum_v<std::remove_cvref_t<decltype(*std::declval<const F&>())>>;
    else
        return false;
}

// An enumeration (also an optional one) prints as its number and an aggregate of another
// namespace as its fields;
// any other value GoogleTest would dump as bytes prints as "{...}".
template <class F>
std::string fieldText(const F& field) {
    if constexpr (std::is_enum_v<F>) {
        return std::to_string(static_cast<long long>(field));
    } else if constexpr (optionalEnum<F>()) {
        return field.has_value() ? "(" + fieldText(*field) + ")" : "(nullopt)";
    } else if constexpr (printsAsFields<F>()) {
        std::ostringstream text;
        printFields(field, &text);
        return text.str();
    } else if constexpr (printedByGoogleTest<F>()) {
        return ::testing::PrintToString(field);
    } else {
        return "{...}";
    }
}

template <class... F>
void printAll(std::ostream* os, const F&... fields) {
    const char* separator = "";
    *os << '{';
    ((*os << separator << fieldText(fields), separator = ", "), ...);
    *os << '}';
}

template <class T>
void printFields(const T& value, std::ostream* os) {
    constexpr std::size_t n = fieldCount<T>();
    // clang-format off
    if constexpr (n == 1) { const auto& [a] = value; printAll(os, a); }
    else if constexpr (n == 2) { const auto& [a, b] = value; printAll(os, a, b); }
    else if constexpr (n == 3) { const auto& [a, b, c] = value; printAll(os, a, b, c); }
    else if constexpr (n == 4) { const auto& [a, b, c, d] = value; printAll(os, a, b, c, d); }
    else if constexpr (n == 5) { const auto& [a, b, c, d, e] = value; printAll(os, a, b, c, d, e); }
    else if constexpr (n == 6) { const auto& [a, b, c, d, e, f] = value; printAll(os, a, b, c, d, e, f); }
    else if constexpr (n == 7) { const auto& [a, b, c, d, e, f, g] = value; printAll(os, a, b, c, d, e, f, g); }
    else if constexpr (n == 8) { const auto& [a, b, c, d, e, f, g, h] = value; printAll(os, a, b, c, d, e, f, g, h); }
    else if constexpr (n == 9) { const auto& [a, b, c, d, e, f, g, h, i] = value; printAll(os, a, b, c, d, e, f, g, h, i); }
    else if constexpr (n == 10) { const auto& [a, b, c, d, e, f, g, h, i, j] = value; printAll(os, a, b, c, d, e, f, g, h, i, j); }
    else if constexpr (n == 11) { const auto& [a, b, c, d, e, f, g, h, i, j, k] = value; printAll(os, a, b, c, d, e, f, g, h, i, j, k); }
    else if constexpr (n == 12) { const auto& [a, b, c, d, e, f, g, h, i, j, k, l] = value; printAll(os, a, b, c, d, e, f, g, h, i, j, k, l); }
    // clang-format on
}

}  // namespace detail

template <class T>
    requires(detail::printsAsFields<T>())
void PrintTo(const T& value, std::ostream* os) {
    detail::printFields(value, os);
}

}  // namespace quarnel::test
