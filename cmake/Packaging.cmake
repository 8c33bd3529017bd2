# `make package`: the Debian packages of what cmake/Install.cmake installs,
# built by CPack, then checked by lintian (target package_lint). Two binary
# packages: glowbench, the program, and glowbench-banner, the banner panes'
# helper with the browser engine it needs (about 225 MiB of libraries), which
# glowbench recommends and runs without.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glowbench)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING IGNORE)
if(TARGET glowbench_banner_helper)
  set(CPACK_COMPONENTS_ALL glowbench banner)
else()
  set(CPACK_COMPONENTS_ALL glowbench)
endif()
set(CPACK_DEBIAN_GLOWBENCH_PACKAGE_NAME glowbench)
set(CPACK_DEBIAN_BANNER_PACKAGE_NAME glowbench-banner)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Glowbench)
set(CPACK_PACKAGE_CONTACT "Glowbench <support@glowbench.example>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://www.glowbench.example)
# Each package's own synopsis heads its description (CPack would put one
# summary over both, so none is set).
set(glowbench_summary "test patterns for LED walls")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
# Lines of at most 80 characters; CPack indents them for the control file.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Glowbench opens a borderless test window over the part of the desktop"
  "that a sending card mirrors onto an LED wall, and paints test patterns"
  "into it, one pattern pixel per physical screen pixel: the module and"
  "cabinet grid, gray levels, moving lines and colour ramps. A small control"
  "panel below the test window edits the pattern live; a tip shows the"
  "cabinet and module under the pointer.")
set(CPACK_DEBIAN_GLOWBENCH_DESCRIPTION "${glowbench_summary}\n${CPACK_PACKAGE_DESCRIPTION}")
string(JOIN "\n" glowbench_banner_description
  "banner panes for Glowbench"
  "The helper process that shows the two banner panes of the Glowbench control"
  "panel over the Qt WebEngine browser engine. Without it the panes stay"
  "empty and the program works as before. The setting Remote=0 in the"
  "section [Banner] of the settings file keeps the panes on their built-in"
  "pages.")
set(CPACK_DEBIAN_BANNER_DESCRIPTION "${glowbench_banner_description}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Glowbench <support@glowbench.example>")
# Libraries come from dpkg-shlibdeps; the fonts for the Chinese texts of the
# user interface are no library, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GLOWBENCH_PACKAGE_DEPENDS fonts-wqy-microhei)
# Qt's own translations make the standard dialogs (the colour chooser) speak
# the panel's language; without them they speak English. The banner helper
# is recommended: installed by default, removable.
set(CPACK_DEBIAN_GLOWBENCH_PACKAGE_RECOMMENDS "qt6-translations-l10n, glowbench-banner")
# The helper is started by the program of the same version only.
set(CPACK_DEBIAN_BANNER_PACKAGE_DEPENDS "glowbench (= ${PROJECT_VERSION})")
# Up to 1.0.0 the helper was part of glowbench: an upgrade moves the file
# from the old package to this one.
set(CPACK_DEBIAN_BANNER_PACKAGE_REPLACES "glowbench (<< 1.1.0)")
set(CPACK_DEBIAN_BANNER_PACKAGE_BREAKS "glowbench (<< 1.1.0)")
set(CPACK_DEBIAN_BANNER_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# No source package: the sources are the git tree.
set(CPACK_SOURCE_GENERATOR "")

include(CPack)

find_program(GLOWBENCH_DPKG dpkg)
find_program(GLOWBENCH_DPKG_DEB dpkg-deb)
find_program(GLOWBENCH_LINTIAN lintian)
if(GLOWBENCH_DPKG)
  execute_process(COMMAND ${GLOWBENCH_DPKG} --print-architecture
                  OUTPUT_VARIABLE glowbench_deb_arch
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(GLOWBENCH_DEB_FILE
      ${PROJECT_BINARY_DIR}/${CPACK_PACKAGE_NAME}_${CPACK_PACKAGE_VERSION}_${glowbench_deb_arch}.deb)
  if(TARGET glowbench_banner_helper)
    list(APPEND GLOWBENCH_DEB_FILE
         ${PROJECT_BINARY_DIR}/glowbench-banner_${CPACK_PACKAGE_VERSION}_${glowbench_deb_arch}.deb)
  endif()
endif()

if(GLOWBENCH_LINTIAN AND GLOWBENCH_DEB_FILE)
  # Errors fail the target; warnings are shown.
  add_custom_target(package_lint
    COMMAND ${GLOWBENCH_LINTIAN} --pedantic --fail-on error ${GLOWBENCH_DEB_FILE}
    COMMENT "lintian ${GLOWBENCH_DEB_FILE}"
    VERBATIM)
endif()

# The package tests build their own package into a scratch folder, so they
# neither need nor disturb the one of `make package`.
if(GLOWBENCH_BUILD_TESTS AND TARGET glowbench AND GLOWBENCH_DPKG_DEB AND GLOWBENCH_LINTIAN)
  set(glowbench_pkg_test ${PROJECT_SOURCE_DIR}/tests/package/package_test.sh)
  set(glowbench_pkg_dir ${PROJECT_BINARY_DIR}/package-test)
  add_test(NAME package.build
           COMMAND ${glowbench_pkg_test} build ${PROJECT_BINARY_DIR} ${glowbench_pkg_dir})
  add_test(NAME package.contents
           COMMAND ${glowbench_pkg_test} contents ${PROJECT_BINARY_DIR} ${glowbench_pkg_dir})
  add_test(NAME package.lintian
           COMMAND ${glowbench_pkg_test} lintian ${PROJECT_BINARY_DIR} ${glowbench_pkg_dir})
  add_test(NAME package.metainfo
           COMMAND ${glowbench_pkg_test} metainfo ${PROJECT_BINARY_DIR} ${glowbench_pkg_dir})
  add_test(NAME package.manpage
           COMMAND ${glowbench_pkg_test} manpage ${PROJECT_BINARY_DIR} ${glowbench_pkg_dir})
  add_test(NAME package.settings
           COMMAND ${glowbench_pkg_test} settings ${PROJECT_BINARY_DIR} ${glowbench_pkg_dir})
  add_test(NAME package.install
           COMMAND ${glowbench_pkg_test} install ${PROJECT_BINARY_DIR} ${glowbench_pkg_dir})
  set_tests_properties(package.build PROPERTIES
                       FIXTURES_SETUP glowbench_deb LABELS package TIMEOUT 600)
  set_tests_properties(package.contents package.lintian package.metainfo package.manpage
                       package.settings package.install PROPERTIES
                       FIXTURES_REQUIRED glowbench_deb LABELS package TIMEOUT 600
                       SKIP_RETURN_CODE 77)
endif()
