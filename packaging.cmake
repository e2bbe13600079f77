# What `make install` puts where, and the Debian package built from the same rules
# (`make deb`). Only the two programs, the shipped picture, the sample settings, the door
# wrapper and the manual pages are installed: nothing of the tests or the build tree.

include(GNUInstallDirs)

install(TARGETS briq-req briq-req-pic briq-req-inbox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/briq-req.dat ${PROJECT_SOURCE_DIR}/data/briq-req.ini.sample
        DESTINATION ${CMAKE_INSTALL_DATADIR}/briq-req)
# The wrapper that servers (telnetd from inetd) start instead of a login: it changes into a
# form folder and runs the program there.
install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/briq-req-in
        DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/briq-req)

# Manual pages go in compressed, as Debian keeps them; -n leaves the time stamp out so that
# the same page always gives the same bytes.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(BRIQ_MANUAL_PAGES briq-req.1 briq-req-pic.1 briq-req-inbox.1)
set(BRIQ_COMPRESSED_PAGES)
foreach(page IN LISTS BRIQ_MANUAL_PAGES)
  set(compressed ${PROJECT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(
    OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/man
    COMMAND ${GZIP_PROGRAM} -9 -n -c ${PROJECT_SOURCE_DIR}/man/${page} > ${compressed}
    DEPENDS ${PROJECT_SOURCE_DIR}/man/${page}
    VERBATIM)
  list(APPEND BRIQ_COMPRESSED_PAGES ${compressed})
endforeach()
add_custom_target(briq_manual_pages ALL DEPENDS ${BRIQ_COMPRESSED_PAGES})
install(FILES ${BRIQ_COMPRESSED_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME briq-req)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "briq-req maintainers <briq-req@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen request form for terminals and BBS doors")
# CPack puts the summary above this as the first line.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "A form over a background picture with which a bulletin-board operator orders an\n"
  "advertisement picture: fourteen questions with a line editor, the answers written to\n"
  "a request file. It runs on the terminal it is started from, as a door of BBS\n"
  "software, or behind sshd or telnetd. briq-req-pic turns ANSI art into the form's\n"
  "picture and back.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The dependencies are read from the binaries by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
