#pragma once

#include "usage/UsageTexts.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

// --help and --version of brindle-cli and its commands, answered before
// anything is loaded or set up: no display, no library, no settings.
namespace Usage {

inline void print(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
}

// "brindle-cli --help" and "--version", and "brindle-cli COMMAND --help"
// (or -h, anywhere before "--"): the exit code once printed, nothing for
// other arguments.
inline std::optional<int> answer(int argc, char *argv[])
{
    if (argc < 2) {
        print(UsageTexts::of("brindle-cli"));
        return 2;
    }
    const std::string_view first = argv[1];
    if (first == "--help" || first == "-h") {
        print(UsageTexts::of("brindle-cli"));
        return 0;
    }
    if (first == "--version") {
        print("brindle-cli " BRINDLE_VERSION "\n");
        return 0;
    }
    const std::string_view command = UsageTexts::of(first);
    if (command.empty() || first == "brindle" || first == "brindle-cli")
        return std::nullopt;
    for (int i = 2; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            print(command);
            return 0;
        }
    }
    return std::nullopt;
}

} // namespace Usage
