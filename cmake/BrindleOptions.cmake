# One place for the language level, warnings and Qt strictness of every target.
add_library(brindle_options INTERFACE)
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
