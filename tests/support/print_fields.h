// GoogleTest prints a struct it knows nothing about as a dump of its bytes, and the test
// names that CTest makes from a parameter carry that dump. A test file whose parameter structs
// are plain aggregates declares `using quarnel::test::PrintTo;` in their namespace: each such
// struct then prints as its fields in order, "{3, 1, \"Lowpass\"}", every field printed the
// way GoogleTest prints it (an enumeration as its number, a nested struct of the same
// namespace the same way).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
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

// An enumeration prints as its number (GoogleTest would dump its bytes).
template <class F>
std::string fieldText(const F& field) {
    if constexpr (std::is_enum_v<F>)
        return std::to_string(static_cast<long long>(field));
    else
        return ::testing::PrintToString(field);
}

template <class... F>
void printAll(std::ostream* os, const F&... fields) {
    const char* separator = "";
    *os << '{';
    ((*os << separator << fieldText(fields), separator = ", "), ...);
    *os << '}';
}

}  // namespace detail

template <class T>
    requires(std::is_class_v<T> && std::is_aggregate_v<T> && detail::fieldCount<T>() > 0)
void PrintTo(const T& value, std::ostream* os) {
    constexpr std::size_t n = detail::fieldCount<T>();
    // clang-format off
    if constexpr (n == 1) { const auto& [a] = value; detail::printAll(os, a); }
    else if constexpr (n == 2) { const auto& [a, b] = value; detail::printAll(os, a, b); }
    else if constexpr (n == 3) { const auto& [a, b, c] = value; detail::printAll(os, a, b, c); }
    else if constexpr (n == 4) { const auto& [a, b, c, d] = value; detail::printAll(os, a, b, c, d); }
    else if constexpr (n == 5) { const auto& [a, b, c, d, e] = value; detail::printAll(os, a, b, c, d, e); }
    else if constexpr (n == 6) { const auto& [a, b, c, d, e, f] = value; detail::printAll(os, a, b, c, d, e, f); }
    else if constexpr (n == 7) { const auto& [a, b, c, d, e, f, g] = value; detail::printAll(os, a, b, c, d, e, f, g); }
    else if constexpr (n == 8) { const auto& [a, b, c, d, e, f, g, h] = value; detail::printAll(os, a, b, c, d, e, f, g, h); }
    else if constexpr (n == 9) { const auto& [a, b, c, d, e, f, g, h, i] = value; detail::printAll(os, a, b, c, d, e, f, g, h, i); }
    else if constexpr (n == 10) { const auto& [a, b, c, d, e, f, g, h, i, j] = value; detail::printAll(os, a, b, c, d, e, f, g, h, i, j); }
    else if constexpr (n == 11) { const auto& [a, b, c, d, e, f, g, h, i, j, k] = value; detail::printAll(os, a, b, c, d, e, f, g, h, i, j, k); }
    else if constexpr (n == 12) { const auto& [a, b, c, d, e, f, g, h, i, j, k, l] = value; detail::printAll(os, a, b, c, d, e, f, g, h, i, j, k, l); }
    else static_assert(n <= 12, "a parameter struct of more than 12 fields needs its own PrintTo");
    // clang-format on
}

}  // namespace quarnel::test
