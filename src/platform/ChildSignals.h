#pragma once

#include <QProcess>
#include <csignal>
#include <spawn.h>

// The signals a program Brindle starts finds: none blocked, and SIGINT,
// SIGTERM and SIGHUP ending it as they do by default. Brindle blocks them in
// its own threads (StopSignals, the private temp folder's guard) and a
// child keeps the mask across exec: without this, the page rasteriser or a
// program opened for the user could not be ended by them. Header only: the
// page rasteriser links none of Brindle's libraries.
namespace ChildSignals {

inline constexpr int ending[] = {SIGINT, SIGTERM, SIGHUP};

// For a child between fork and exec, and for a child program first thing
// in its main: async-signal-safe calls only. The dispositions come first,
// so that no handler of the parent runs in the child once unblocked.
inline void restore()
{
    for (const int signal : ending) {
        struct sigaction action
        {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    ::pthread_sigmask(SIG_SETMASK, &none, nullptr);
}

// The program process starts finds its signals restored.
inline void restoreFor(QProcess &process)
{
    process.setChildProcessModifier(restore);
}

// Attributes for posix_spawn that do the same; the caller destroys them.
inline void initSpawnAttributes(posix_spawnattr_t &attributes)
{
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : ending)
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

} // namespace ChildSignals
