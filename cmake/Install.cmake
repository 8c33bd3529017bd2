# What `cmake --install` puts under the prefix: the program, its desktop
# entry, the icon in the hicolor theme, the manual page, and the copyright
# and changelog files of the package. The program's built-in resources stay
# inside the binary.
include(GNUInstallDirs)
# Everything but the banner helper belongs to the package glowbench.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME glowbench)

set(GLOWBENCH_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(GLOWBENCH_ICON_DIR ${PROJECT_SOURCE_DIR}/res/icons)
set(GLOWBENCH_GENERATED_DIR ${PROJECT_BINARY_DIR}/packaging)
# Named after the package, not after the project as CMAKE_INSTALL_DOCDIR is.
set(GLOWBENCH_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/glowbench)
set(GLOWBENCH_ICON_SIZES 16 22 24 32 48 64 128 256)

# Folders the install creates are world-readable whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

if(TARGET glowbench)
  install(TARGETS glowbench RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT glowbench)
else()
  message(STATUS "Install: no glowbench target, the program itself is not installed")
endif()
# The banner panes' helper, in the program's private folder, where the
# program looks for it (<prefix>/libexec/glowbench beside <prefix>/bin). It
# alone needs the browser engine, so it is a package of its own
# (glowbench-banner); without it the panes stay empty.
if(TARGET glowbench_banner_helper)
  install(TARGETS glowbench_banner_helper RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/glowbench
          COMPONENT banner)
  install(FILES ${GLOWBENCH_PACKAGING_DIR}/copyright
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/glowbench-banner COMPONENT banner)
  install(FILES ${GLOWBENCH_GENERATED_DIR}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/glowbench-banner COMPONENT banner)
endif()

install(FILES ${GLOWBENCH_PACKAGING_DIR}/glowbench.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The software centres' entry (AppStream).
install(FILES ${GLOWBENCH_PACKAGING_DIR}/example.glowbench.glowbench.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

install(FILES ${GLOWBENCH_ICON_DIR}/glowbench.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS GLOWBENCH_ICON_SIZES)
  install(FILES ${GLOWBENCH_ICON_DIR}/hicolor/${size}x${size}/apps/glowbench.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The manual page and the changelog carry the project's version and are
# compressed without a time stamp, so that a rebuild gives the same bytes.
configure_file(${GLOWBENCH_PACKAGING_DIR}/glowbench.1
               ${GLOWBENCH_GENERATED_DIR}/glowbench.1 @ONLY)
configure_file(${GLOWBENCH_PACKAGING_DIR}/changelog.in
               ${GLOWBENCH_GENERATED_DIR}/changelog @ONLY)
# The changelog names each version once, newest first: the newest entry must
# be this version, so a version number raised without an entry stops here.
file(STRINGS ${GLOWBENCH_PACKAGING_DIR}/changelog.in glowbench_changelog_top
     REGEX "^glowbench \\(" LIMIT_COUNT 1)
if(NOT glowbench_changelog_top MATCHES "^glowbench \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog.in starts with '${glowbench_changelog_top}', "
                      "not with an entry for version ${PROJECT_VERSION}")
endif()
find_program(GLOWBENCH_GZIP gzip REQUIRED)
set(glowbench_compressed)
foreach(doc glowbench.1 changelog)
  add_custom_command(
    OUTPUT ${GLOWBENCH_GENERATED_DIR}/${doc}.gz
    COMMAND ${GLOWBENCH_GZIP} -9 -n -k -f ${GLOWBENCH_GENERATED_DIR}/${doc}
    DEPENDS ${GLOWBENCH_GENERATED_DIR}/${doc}
    COMMENT "Compressing ${doc}"
    VERBATIM)
  list(APPEND glowbench_compressed ${GLOWBENCH_GENERATED_DIR}/${doc}.gz)
endforeach()
add_custom_target(glowbench_install_docs ALL DEPENDS ${glowbench_compressed})

install(FILES ${GLOWBENCH_GENERATED_DIR}/glowbench.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${GLOWBENCH_PACKAGING_DIR}/copyright
              ${GLOWBENCH_GENERATED_DIR}/changelog.gz
        DESTINATION ${GLOWBENCH_INSTALL_DOCDIR})
