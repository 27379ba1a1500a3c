#pragma once

#include <QString>

// What every fuzz target needs before its first input: a private HOME,
// XDG folders and TMPDIR, so no run touches a real user's files, and a
// QGuiApplication on the offscreen platform for fonts and painting.
namespace FuzzEnvironment {

// Idempotent; call from LLVMFuzzerInitialize.
void start();
// The private folder of this process, removed when it exits normally.
QString folder();

} // namespace FuzzEnvironment

// Stops the run with a message: libFuzzer saves the input as a crash.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            FuzzEnvironment::fail(#condition, __FILE__, __LINE__);                                                     \
    } while (false)

namespace FuzzEnvironment {
[[noreturn]] void fail(const char *condition, const char *file, int line);
} // namespace FuzzEnvironment
