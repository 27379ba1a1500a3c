# `cpack -G DEB` in the build folder (scripts/package.sh) packs the install
# tree of cmake/Install.cmake, stripped, as build/brindle_VERSION_ARCH.deb for
# the /usr prefix; dpkg-shlibdeps finds the dependencies of the programs and
# modules.

# The release notes of the package and of the software centre name the
# version built.
foreach(release_list resources/debian/changelog resources/${BRINDLE_APP_ID}.metainfo.xml)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${release_list})
  file(READ ${release_list} releases)
  if(NOT releases MATCHES "(brindle \\(|<release version=\")${PROJECT_VERSION}[)\"]")
    message(FATAL_ERROR "${release_list} names no release ${PROJECT_VERSION}")
  endif()
endforeach()

# Debian wants the copyright and the changelog, compressed without a time
# stamp, in the package's documentation folder.
set(debian_changelog ${CMAKE_BINARY_DIR}/debian/changelog.gz)
# Ninja makes an output's folder itself, Makefiles do not.
add_custom_command(OUTPUT ${debian_changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/debian
  COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/resources/debian/changelog > ${debian_changelog}
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/debian/changelog
  COMMENT "Compressing the Debian changelog")
add_custom_target(brindle_debian_changelog ALL DEPENDS ${debian_changelog})
install(FILES resources/debian/copyright ${debian_changelog} DESTINATION ${BRINDLE_INSTALL_DOCDIR})
install(FILES resources/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME brindle)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brindle)
set(CPACK_PACKAGE_VENDOR "The Brindle developers")
set(CPACK_PACKAGE_CONTACT "The Brindle developers <developers@brindle.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "watermarks PDF files in batches")
# Lines of the description as Debian shows them (at most 80 columns).
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Brindle writes a watermarked copy of every PDF file in its list: a line of\n"
  "text with its font, colour, placement, rotation, transparency, shadow and\n"
  "outline, and an optional picture, drawn over each page or behind its\n"
  "content. It keeps a library of templates, previews the result, and keeps\n"
  "bookmarks, links, forms and annotations. brindle-cli does the same work\n"
  "without a window.")
set(CPACK_PACKAGE_HOMEPAGE_URL https://brindle.example.org)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/CompressManPages.cmake)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded by Qt at run time, so invisible to dpkg-shlibdeps: the SVG icons and
# pictures, and the picture formats beyond Qt's own.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "breeze-icon-theme, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

include(CPack)
