# The install rules of the programs and their resources, in the layout of
# cmake/Layout.cmake (the man pages and shell completions are installed
# beside their sources in src/usage/, the watch's systemd unit in
# resources/). Stripped on
# `cmake --install build --strip` and in the package (cmake/Package.cmake).

install(TARGETS brindle brindle-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS brindle-cli-stamp brindle-page-raster brindle-stamper RUNTIME DESTINATION ${BRINDLE_INSTALL_LIBEXECDIR})
list(TRANSFORM BRINDLE_CLI_MODULES PREPEND brindle-cli- OUTPUT_VARIABLE cli_module_targets)
install(TARGETS brindle-magick brindle-drawing ${cli_module_targets} LIBRARY DESTINATION ${BRINDLE_INSTALL_MODULEDIR})

# The build tree's resource folder as it is: pictures, guide, licence text and
# the translations lrelease wrote there.
install(DIRECTORY ${BRINDLE_RESOURCE_DIR}/ DESTINATION ${BRINDLE_INSTALL_DATADIR} USE_SOURCE_PERMISSIONS)

# Desktop integration under the application id: the launcher (listed for PDF
# files, "Open with"), the AppStream metadata software centres list, and the
# icon in the hicolor theme, in pixel sizes drawn from the same picture for
# panels and menus that take no SVG.
install(FILES resources/${BRINDLE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES resources/${BRINDLE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES resources/brindle.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${BRINDLE_APP_ID}.svg)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES resources/icons/brindle-${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${BRINDLE_APP_ID}.png)
endforeach()

install(FILES README.md DESTINATION ${BRINDLE_INSTALL_DOCDIR})
