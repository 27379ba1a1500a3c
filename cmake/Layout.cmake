# Where everything lies below the installation prefix (GNUInstallDirs), and the
# same folders below the build tree:
#   bin/                 brindle, brindle-cli (and, in the build tree, the tests)
#   libexec/brindle/     brindle-cli-stamp, which brindle-cli runs,
#                        brindle-page-raster, which draws pages for previews, and
#                        brindle-stamper, which stamps the files of isolated jobs
#   lib/brindle/         the modules loaded when needed
#   share/brindle/       pictures, guide, translations
# The programs learn the folders relative to the prefix and find the prefix
# from their own folder (src/platform/ResourcePaths.cpp, src/cli/main.cpp).
include(GNUInstallDirs)

set(BRINDLE_INSTALL_LIBEXECDIR ${CMAKE_INSTALL_LIBEXECDIR}/brindle)
set(BRINDLE_INSTALL_MODULEDIR ${CMAKE_INSTALL_LIBDIR}/brindle)
set(BRINDLE_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/brindle)
# Named after the package, as Debian has it, not after the project.
set(BRINDLE_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/brindle)
foreach(folder CMAKE_INSTALL_BINDIR BRINDLE_INSTALL_LIBEXECDIR BRINDLE_INSTALL_MODULEDIR BRINDLE_INSTALL_DATADIR)
  if(IS_ABSOLUTE "${${folder}}")
    message(FATAL_ERROR "${folder} must be relative to the installation prefix: the programs find their files from where they run")
  endif()
endforeach()

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_BINDIR})
set(BRINDLE_LIBEXEC_OUTPUT_DIR ${CMAKE_BINARY_DIR}/${BRINDLE_INSTALL_LIBEXECDIR})
set(BRINDLE_MODULE_DIR ${CMAKE_BINARY_DIR}/${BRINDLE_INSTALL_MODULEDIR})
set(BRINDLE_RESOURCE_DIR ${CMAKE_BINARY_DIR}/${BRINDLE_INSTALL_DATADIR})

# The way up from each program folder to the prefix ("..", "../..").
file(RELATIVE_PATH BRINDLE_BIN_TO_PREFIX /prefix/${CMAKE_INSTALL_BINDIR} /prefix)
file(RELATIVE_PATH BRINDLE_LIBEXEC_TO_PREFIX /prefix/${BRINDLE_INSTALL_LIBEXECDIR} /prefix)
string(REGEX REPLACE "/$" "" BRINDLE_BIN_TO_PREFIX ${BRINDLE_BIN_TO_PREFIX})
string(REGEX REPLACE "/$" "" BRINDLE_LIBEXEC_TO_PREFIX ${BRINDLE_LIBEXEC_TO_PREFIX})

add_library(brindle_layout INTERFACE)
target_compile_definitions(brindle_layout INTERFACE
  BRINDLE_APP_ID="${BRINDLE_APP_ID}"
  BRINDLE_LIBEXECDIR="${BRINDLE_INSTALL_LIBEXECDIR}"
  BRINDLE_MODULEDIR="${BRINDLE_INSTALL_MODULEDIR}"
  BRINDLE_DATADIR="${BRINDLE_INSTALL_DATADIR}"
  BRINDLE_BIN_TO_PREFIX="${BRINDLE_BIN_TO_PREFIX}"
  BRINDLE_LIBEXEC_TO_PREFIX="${BRINDLE_LIBEXEC_TO_PREFIX}")
