#pragma once

#include <cstdlib>
#include <new>
#include <sys/resource.h>
#include <unistd.h>

// A limit on the address space of Brindle's helper processes (the page
// rasteriser, the stamping process), so that a file made to take gigabytes
// ends the helper, never the program that runs it. Header only: the page
// rasteriser links none of Brindle's libraries.
namespace AddressSpace {

// Whether the limit is set: the sanitizers reserve terabytes of address space
// for their shadow memory, so their builds run without.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool isLimited = false;
#elif defined(__has_feature)
inline constexpr bool isLimited = !__has_feature(address_sanitizer) && !__has_feature(thread_sanitizer);
#else
inline constexpr bool isLimited = true;
#endif

namespace Detail {
inline int outOfMemoryStatus = EXIT_FAILURE;
[[noreturn]] inline void outOfMemory()
{
    ::_exit(outOfMemoryStatus);
}
} // namespace Detail

// Limits this process's address space to bytes (where isLimited); an
// allocation that fails ends the process with exitStatus.
inline void limit(rlim_t bytes, int exitStatus)
{
    if (isLimited) {
        const rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_AS, &limit);
    }
    Detail::outOfMemoryStatus = exitStatus;
    std::set_new_handler(Detail::outOfMemory);
}

} // namespace AddressSpace
