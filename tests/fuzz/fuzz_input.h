// The fuzz input as the program's readers see a file: lines without their terminators.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/text_lines.h"

inline std::string_view fuzzText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline std::vector<std::string> fuzzLines(const std::uint8_t* data, std::size_t size) {
    return quarnel::core::splitLines(fuzzText(data, size));
}

// A property the harness checks; a violation aborts, which the fuzzer reports as a crash.
#define FUZZ_CHECK(condition)               \
    do {                                    \
        if (!(condition)) __builtin_trap(); \
    } while (false)
