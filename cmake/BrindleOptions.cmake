# One place for the language level, warnings and Qt strictness of every target.
add_library(brindle_options INTERFACE)
target_link_libraries(brindle_options INTERFACE brindle_layout)
target_compile_features(brindle_options INTERFACE cxx_std_20)
set(BRINDLE_WARNINGS -Wall -Wextra -pedantic -Wshadow -Wold-style-cast -Woverloaded-virtual -Wnon-virtual-dtor)
target_compile_options(brindle_options INTERFACE ${BRINDLE_WARNINGS})
if(BRINDLE_WERROR)
  target_compile_options(brindle_options INTERFACE -Werror)
endif()
target_compile_definitions(brindle_options INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_USE_QSTRINGBUILDER
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_KEYWORDS
  POINTERHOLDER_TRANSITION=4
  BRINDLE_VERSION="${PROJECT_VERSION}")

# Tests keep the warnings but may write plain string literals.
add_library(brindle_test_options INTERFACE)
target_compile_features(brindle_test_options INTERFACE cxx_std_20)
target_compile_options(brindle_test_options INTERFACE ${BRINDLE_WARNINGS})
target_compile_definitions(brindle_test_options INTERFACE POINTERHOLDER_TRANSITION=4)
if(BRINDLE_WERROR)
  target_compile_options(brindle_test_options INTERFACE -Werror)
endif()

include(cmake/QpdfClangCompat.cmake)

# Instrumented builds: scripts/sanitize.sh runs the tests under the sanitizers
# (ThreadSanitizer, BRINDLE_TSAN, in a build of its own),
# scripts/fuzz.sh builds the fuzz targets, whose code under test also needs
# the coverage instrumentation libFuzzer steers by. Findings abort the run.
set(BRINDLE_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
if(BRINDLE_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "BRINDLE_FUZZ needs clang (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
if(BRINDLE_TSAN)
  if(BRINDLE_SANITIZE OR BRINDLE_FUZZ)
    message(FATAL_ERROR "ThreadSanitizer cannot be combined with AddressSanitizer: use a build folder of its own")
  endif()
  set(BRINDLE_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
endif()
set(BRINDLE_INSTRUMENTED OFF)
if(BRINDLE_SANITIZE OR BRINDLE_FUZZ OR BRINDLE_TSAN)
  set(BRINDLE_INSTRUMENTED ON)
  set(instrumentation ${BRINDLE_SANITIZER_FLAGS})
  if(BRINDLE_FUZZ)
    list(APPEND instrumentation -fsanitize=fuzzer-no-link)
  endif()
  foreach(options brindle_options brindle_test_options)
    target_compile_options(${options} INTERFACE ${instrumentation})
    target_link_options(${options} INTERFACE ${BRINDLE_SANITIZER_FLAGS})
  endforeach()
endif()

# The test programs' own code is a small part of what the tests run (the
# code under test is in the libraries, built as configured); optimised for
# debugging, it compiles in about half the time, which counts in CI's clean
# builds. The instrumented trees take -O0, which clang's -Og is not.
if(BRINDLE_INSTRUMENTED)
  target_compile_options(brindle_test_options INTERFACE -O0)
else()
  target_compile_options(brindle_test_options INTERFACE "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-Og>")
endif()
# lld links the test programs in a third of the time of ld.bfd; the programs
# the package installs keep the distribution's linker.
find_program(BRINDLE_LLD ld.lld)
mark_as_advanced(BRINDLE_LLD)
if(BRINDLE_LLD)
  target_link_options(brindle_test_options INTERFACE -fuse-ld=lld)
endif()

include(cmake/Hardening.cmake)
