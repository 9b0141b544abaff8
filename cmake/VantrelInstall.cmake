# Installing: the two programs with their manual pages, the bash completion of
# vantrel-cli, the desktop entry with the points file type it opens, the icon,
# the copyright file and the changelog, where Debian and desktop environments
# look for them; and a Debian package.
include(GNUInstallDirs)

install(TARGETS vantrel-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(VANTREL_GUI)
  install(TARGETS vantrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/data/vantrel.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/vantrel-points.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${PROJECT_SOURCE_DIR}/data/vantrel.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/data/vantrel-cli.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME vantrel-cli)

# The copyright file and the changelog, gzip-compressed without a name or a time
# stamp, in the package's documentation folder (GNUInstallDirs' DOCDIR would
# take the project's capitalised name).
find_program(VANTREL_GZIP gzip REQUIRED)
set(_doc_build_dir ${CMAKE_BINARY_DIR}/doc)
add_custom_command(
  OUTPUT ${_doc_build_dir}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_doc_build_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/changelog ${_doc_build_dir}/changelog
  COMMAND ${VANTREL_GZIP} -9nf ${_doc_build_dir}/changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/data/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(vantrel_changelog ALL DEPENDS ${_doc_build_dir}/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/data/copyright ${_doc_build_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vantrel)

# The manual pages, made by help2man from each program's --help and --version
# and the sections in data/man/, then compressed. Without help2man they are
# left out (scripts/setup.sh installs it).
find_program(VANTREL_HELP2MAN help2man)
if(VANTREL_HELP2MAN)
  set(_man_programs vantrel-cli)
  if(VANTREL_GUI)
    list(APPEND _man_programs vantrel)
  endif()
  set(_man_build_dir ${CMAKE_BINARY_DIR}/man)
  set(_man_pages)
  foreach(_program IN LISTS _man_programs)
    set(_page ${_man_build_dir}/${_program}.1)
    set(_include ${PROJECT_SOURCE_DIR}/data/man/${_program}.h2m)
    add_custom_command(
      OUTPUT ${_page}.gz
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_man_build_dir}
      COMMAND ${VANTREL_HELP2MAN} --no-info --section=1 --include=${_include}
              --output=${_page} $<TARGET_FILE:${_program}>
      COMMAND ${VANTREL_GZIP} -9nf ${_page}
      DEPENDS ${_program} ${_include}
      COMMENT "Making the manual page ${_program}(1)"
      VERBATIM)
    list(APPEND _man_pages ${_page}.gz)
  endforeach()
  add_custom_target(vantrel_manual_pages ALL DEPENDS ${_man_pages})
  install(FILES ${_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "help2man not found: the manual pages are not made or installed")
endif()

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "vantrel")
set(CPACK_PACKAGE_VENDOR "Vantrel")
set(CPACK_PACKAGE_CONTACT "Vantrel developers <developers@vantrel.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Cutter-radius compensation and G-code for two-axis milling")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vantrel prepares two-axis milling jobs with cutter-radius compensation.
You type the corners of a tool path as pairs of X and Y and set a round tool
(diameter, feed, spindle speed, inches or millimetres, offset side, cut depth
and passes); Vantrel computes where the tool centre must stand at every
corner so that the tool's edge follows the path.

The desktop program vantrel shows the job as a zoomable plot, an offset
table and a G-code program, checks where the tool would cut into the path
and which program lines a controller would refuse, prints them, and writes
the G-code, a Compact5 controller file and points files. The batch program
vantrel-cli writes the same outputs without a window.

It is for machinists and programmers of small mills who want the tool
centres of a simple profile exactly, without a full CAM system.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
# The run-time dependencies come from the Debian packages that ship the shared
# libraries the programs link (Qt, the C++ library), as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_STRIP_FILES ON)
include(CPack)
