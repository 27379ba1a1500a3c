# Optimised builds (the one scripts/build.sh makes, which the package is made
# from) are hardened as Debian hardens its packages: stack protector,
# _FORTIFY_SOURCE, read-only relocations bound at start, stack clash and
# control flow protection. The flags come from dpkg-buildflags where it is
# present, so they follow the distribution's defaults; the optimisation and
# debug flags among them are left to the build type. Instrumented builds get
# none: _FORTIFY_SOURCE's checked functions would hide accesses from the
# sanitizers' own interceptors.
if(BRINDLE_INSTRUMENTED)
  return()
endif()

include(CheckCXXCompilerFlag)

find_program(DPKG_BUILDFLAGS dpkg-buildflags)
mark_as_advanced(DPKG_BUILDFLAGS)
set(hardening_flags "")
if(DPKG_BUILDFLAGS)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all ${DPKG_BUILDFLAGS} --get ${kind}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(g|O|ffile-prefix-map=|fdebug-prefix-map=)")
    list(APPEND hardening_flags ${flags})
  endforeach()
else()
  # What dpkg-buildflags gives on Debian 12.
  set(hardening_flags -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat -Werror=format-security
                      -Wl,-z,relro -Wl,-z,now)
endif()
# Given by newer versions of dpkg-buildflags only, and only where the target
# has them.
foreach(flag -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "BRINDLE_HAS${flag}" supported)
  if(NOT flag IN_LIST hardening_flags)
    check_cxx_compiler_flag(${flag} ${supported})
    if(${supported})
      list(APPEND hardening_flags ${flag})
    endif()
  endif()
endforeach()
list(REMOVE_DUPLICATES hardening_flags)
message(STATUS "Hardening flags of optimised builds: ${hardening_flags}")

set(link_flags ${hardening_flags})
list(FILTER link_flags INCLUDE REGEX "^-Wl,")
set(compile_flags ${hardening_flags})
list(FILTER compile_flags EXCLUDE REGEX "^-Wl,")
set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
foreach(options brindle_options brindle_test_options)
  target_compile_options(${options} INTERFACE "$<${optimised}:${compile_flags}>")
  target_link_options(${options} INTERFACE "$<${optimised}:${link_flags}>")
endforeach()
