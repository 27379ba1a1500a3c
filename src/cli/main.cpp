// brindle-cli itself only answers --help and --version and loads the module
// that runs the command: each module brings the libraries its commands need,
// so a command never pays for loading what it does not use (the stamping
// engine, the page rasteriser, the template library's painting). The stamp,
// unstamp and watch commands are a program of their own in libexec/brindle/,
// which brindle-cli becomes.
#include "cli/Usage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace {

// The installation prefix: the folder above the program's bin/ folder.
std::string prefix()
{
    std::string program(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", program.data(), program.size());
    if (length <= 0)
        return "./" BRINDLE_BIN_TO_PREFIX;
    program.resize(static_cast<size_t>(length));
    return program.substr(0, program.rfind('/')) + "/" BRINDLE_BIN_TO_PREFIX;
}

} // namespace

int main(int argc, char *argv[])
{
    if (const std::optional<int> answered = Usage::answer(argc, argv))
        return *answered;
    if (std::strcmp(argv[1], "stamp") == 0 || std::strcmp(argv[1], "unstamp") == 0
        || std::strcmp(argv[1], "watch") == 0) {
        const std::string program = prefix() + "/" BRINDLE_LIBEXECDIR "/brindle-cli-stamp";
        ::execv(program.c_str(), argv);
        std::fprintf(stderr, "brindle-cli: error: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
        return 2;
    }
    const std::string path = prefix() + "/" BRINDLE_MODULEDIR "/lib"
                             + (std::strcmp(argv[1], "preview") == 0 ? "brindle-cli-preview" : "brindle-cli-library")
                             + ".so";
    void *module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    using Run = int (*)(int, char **);
    const auto run = module ? reinterpret_cast<Run>(::dlsym(module, "brindleCliMain")) : nullptr;
    if (!run) {
        std::fprintf(stderr, "brindle-cli: error: cannot load %s: %s\n", path.c_str(), ::dlerror());
        return 2;
    }
    return run(argc, argv);
}
