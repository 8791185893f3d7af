# What a package ships beside the programs, and the Debian package itself
# (cpack -G DEB). Every file of the package comes from an install() rule, so
# a new program or plugin is packaged by giving it one.
set(SNIP_SCREENSHOT_URL "https://snipvault.example.org/docs"
    CACHE STRING "Where the published tree serves docs/, for the AppStream screenshots")
set(pkg ${PROJECT_BINARY_DIR}/package)
file(MAKE_DIRECTORY ${pkg})

# Manual pages: one scdoc source each, dated by SOURCE_DATE_EPOCH, gzipped
# without a name or time in the header.
find_program(SCDOC scdoc REQUIRED)
find_program(GZIP gzip REQUIRED)
set(snip_manuals snipvault mkinstall mkinstall-installer)
set(man_outputs)
foreach(page IN LISTS snip_manuals)
  set(src ${PROJECT_SOURCE_DIR}/dist/man/${page}.1.scd)
  add_custom_command(OUTPUT ${pkg}/${page}.1 ${pkg}/${page}.1.gz
    COMMAND ${snip_source_date_env} sh -c "'${SCDOC}' < '${src}' > '${pkg}/${page}.1'"
    COMMAND ${GZIP} -9nf -k ${pkg}/${page}.1
    DEPENDS ${src}
    VERBATIM)
  list(APPEND man_outputs ${pkg}/${page}.1.gz)
  install(FILES ${pkg}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The icon in the hicolor theme, drawn from the program's own 32 x 32 one.
find_program(CONVERT convert REQUIRED)
set(icon_src ${PROJECT_SOURCE_DIR}/resources/utility/APPICON.xpm)
set(icon_outputs)
foreach(size 32 64)
  set(out ${pkg}/icons/${size}x${size}/snipvault.png)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${pkg}/icons/${size}x${size}
    COMMAND ${CONVERT} ${icon_src} -filter point -resize ${size}x${size} -strip
            -define png:exclude-chunks=date,time PNG32:${out}
    DEPENDS ${icon_src}
    VERBATIM)
  list(APPEND icon_outputs ${out})
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The Debian changelog of a native package, gzipped as Debian has it.
add_custom_command(OUTPUT ${pkg}/changelog.gz
  COMMAND sh -c "'${GZIP}' -9n < '${PROJECT_SOURCE_DIR}/dist/debian/changelog' > '${pkg}/changelog.gz'"
  DEPENDS ${PROJECT_SOURCE_DIR}/dist/debian/changelog
  VERBATIM)

configure_file(${PROJECT_SOURCE_DIR}/dist/org.snipvault.Snipvault.metainfo.xml.in
               ${pkg}/org.snipvault.Snipvault.metainfo.xml @ONLY)
add_custom_target(snip_package_files ALL DEPENDS ${man_outputs} ${icon_outputs} ${pkg}/changelog.gz)

install(FILES ${PROJECT_SOURCE_DIR}/dist/snipvault.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${pkg}/org.snipvault.Snipvault.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/dist/completion/snipvault ${PROJECT_SOURCE_DIR}/dist/completion/mkinstall
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${PROJECT_SOURCE_DIR}/dist/debian/copyright ${pkg}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The Debian package: cpack -G DEB in the build folder. Depends come from the
# programs' libraries (dpkg-shlibdeps) and the fonts the dialogs are
# measured for.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME snipvault)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "Snipvault developers <snipvault@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "clipboard filing utility, with an installer and its authoring tool")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Snipvault is a tiny always-on-top toolbar that files the text on the
clipboard as items of a data file, each with a subject, a source, an author
and a date, and puts stored items back on the clipboard. Its command line
lists, reads and stores items without a window.
.
mkinstall makes install scripts and distribution disks from a readable
manifest, dumps scripts back and compresses and expands files in the
Windows LZ format. The installer it puts on the disks is shipped outside
PATH, for mkinstall's --installer.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The installer loads the bus library only to end the session or restart.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, libdbus-1-3")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-wayland")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
