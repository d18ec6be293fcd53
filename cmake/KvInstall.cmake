# Installation (GNUInstallDirs) and the Debian package (CPack).
#
# Layout under the prefix:
#   bin/Kv5220Ctl, bin/kv5220, bin/kv5220-sim
#   lib/<multiarch>/kv5220ctl/libkvControls.so, libkvControls2.so, libkvLevelMtr.so
#       (private: only the program uses them, so they stay out of the shared
#       library folders and need no SONAME of their own; below the multiarch
#       folder, where Debian keeps a package's private libraries, the package
#       needs no ldconfig call; lib/kv5220ctl where the platform has no multiarch)
#   share/kv5220ctl/Help, share/kv5220ctl/Firmware
#       (the program's "beside the program" folders; it looks there when its
#       own folder has none, see app/utility/ProgramFolders.h)
#   share/applications, share/metainfo, share/mime/packages, share/icons/hicolor, share/man/man1
#   share/doc/kv5220ctl/copyright, changelog.gz (the Debian copyright file and changelog)
# Every path the programs follow is relative to their own folder ($ORIGIN), so
# a staging folder works as /usr does.
include(GNUInstallDirs)

set(KV_APP_ID com.korvella.kv5220ctl)
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT CMAKE_INSTALL_LIBDIR MATCHES "/")
  set(KV_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/${CMAKE_LIBRARY_ARCHITECTURE}/kv5220ctl)
else()
  set(KV_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/kv5220ctl)
endif()
set(KV_DATADIR ${CMAKE_INSTALL_DATADIR}/kv5220ctl)

file(RELATIVE_PATH kv_lib_from_bin /${CMAKE_INSTALL_BINDIR} /${KV_PRIVATE_LIBDIR})
file(RELATIVE_PATH kv_data_from_bin /${CMAKE_INSTALL_BINDIR} /${KV_DATADIR})
target_compile_definitions(kvappqt PRIVATE KV_DATA_FROM_PROGRAM="${kv_data_from_bin}")

# Only the window program links the control libraries; kv5220 and kv5220-sim need no search path.
set_target_properties(Kv5220Ctl PROPERTIES INSTALL_RPATH "$ORIGIN/${kv_lib_from_bin}")
foreach(lib kvControls kvControls2 kvLevelMtr)
  set_target_properties(${lib} PROPERTIES INSTALL_RPATH "$ORIGIN")
endforeach()

install(TARGETS Kv5220Ctl kv5220 kv5220-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS kvControls kvControls2 kvLevelMtr LIBRARY DESTINATION ${KV_PRIVATE_LIBDIR} NAMELINK_SKIP)
install(FILES packaging/Help/README.txt DESTINATION ${KV_DATADIR}/Help)
install(FILES packaging/Firmware/README.txt DESTINATION ${KV_DATADIR}/Firmware)

# The licence, as the metainfo and the About box name it (SPDX), the Debian
# copyright file and the changelog. The package's version has no Debian
# revision (the package is made here, from this tree), so the changelog is a
# native package's: changelog.gz.
set(KV_LICENSE GPL-3.0-or-later)
set(kv_deb ${CMAKE_SOURCE_DIR}/packaging/debian)
file(STRINGS ${kv_deb}/changelog kv_changelog_top LIMIT_COUNT 1)
if(NOT kv_changelog_top MATCHES "^kv5220ctl \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/debian/changelog does not begin with an entry for ${PROJECT_VERSION}: ${kv_changelog_top}")
endif()
set(KV_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/kv5220ctl)
install(FILES ${kv_deb}/copyright DESTINATION ${KV_DOCDIR})

# Desktop integration.
set(KV_RELEASE_DATE 2026-12-13) # the date of the release named by the project version
set(kv_pack ${CMAKE_SOURCE_DIR}/packaging)
set(kv_gen ${CMAKE_BINARY_DIR}/packaging)
configure_file(${kv_pack}/${KV_APP_ID}.metainfo.xml.in ${kv_gen}/${KV_APP_ID}.metainfo.xml @ONLY)
install(FILES ${kv_pack}/${KV_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${kv_gen}/${KV_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${kv_pack}/${KV_APP_ID}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${KV_APP_ID}.xml)
install(FILES ${kv_pack}/icons/kv5220ctl.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${KV_APP_ID}.svg)
# The PNG sizes are rendered once from the SVG and kept in the tree
# (rsvg-convert -w N -h N kv5220ctl.svg -o kv5220ctl-N.png), so the build needs no SVG renderer.
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${kv_pack}/icons/kv5220ctl-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${KV_APP_ID}.png)
endforeach()

# Manual pages, with the version and date filled in and compressed as Debian wants them.
find_program(KV_GZIP gzip)
set(kv_man_outputs)
foreach(page Kv5220Ctl kv5220 kv5220-sim)
  configure_file(${kv_pack}/man/${page}.1 ${kv_gen}/man/${page}.1 @ONLY)
  if(KV_GZIP)
    add_custom_command(OUTPUT ${kv_gen}/man/${page}.1.gz
                       COMMAND ${KV_GZIP} -9 -n -c ${kv_gen}/man/${page}.1 > ${kv_gen}/man/${page}.1.gz
                       DEPENDS ${kv_gen}/man/${page}.1 VERBATIM)
    list(APPEND kv_man_outputs ${kv_gen}/man/${page}.1.gz)
  else()
    list(APPEND kv_man_outputs ${kv_gen}/man/${page}.1)
  endif()
endforeach()
if(KV_GZIP)
  add_custom_command(OUTPUT ${kv_gen}/changelog.gz
                     COMMAND ${KV_GZIP} -9 -n -c ${kv_deb}/changelog > ${kv_gen}/changelog.gz
                     DEPENDS ${kv_deb}/changelog VERBATIM)
  set(kv_changelog ${kv_gen}/changelog.gz)
else()
  set(kv_changelog ${kv_deb}/changelog)
endif()
install(FILES ${kv_changelog} DESTINATION ${KV_DOCDIR})
# Built with the manual pages, which the package step asks for by this target.
add_custom_target(kv_man ALL DEPENDS ${kv_man_outputs} ${kv_changelog})
install(FILES ${kv_man_outputs} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package: `cpack -G DEB` in a build folder, or `./kv package`.
set(CPACK_PACKAGE_NAME kv5220ctl)
set(CPACK_PACKAGE_VENDOR Korvella)
set(CPACK_PACKAGE_CONTACT "Korvella <support@korvella.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "control software for the KV-5220 ringing-signal generator")
# The summary is the package's first description line; these lines follow it.
set(CPACK_PACKAGE_DESCRIPTION
    "Kv5220Ctl drives the KV-5220, a bench instrument for telephone-line testing,\n"
    "over a serial port: ringing generator and cadences, line meters, off-hook\n"
    "detection, terminals, digital and BNC I/O, waveform captures and settings\n"
    "files. With the command-line tool kv5220 and the simulated instrument\n"
    "kv5220-sim.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_HOMEPAGE_URL ${PROJECT_HOMEPAGE_URL})
set(CPACK_PACKAGE_INSTALL_DIRECTORY kv5220ctl)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries the programs link decide the dependencies (libc6, libstdc++6, libqt6*).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Manuals open in the desktop's PDF viewer; the window runs natively on Wayland with the plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")
include(CPack)
