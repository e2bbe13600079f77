# What `make install` puts where, and the Debian package built from the same rules
# (`make deb`): the programs, the shipped picture, the sample settings, the wrapper for
# servers, the web service with its page, the systemd units and the manual pages. Nothing of
# the tests or the build tree.

include(GNUInstallDirs)

set(BRIQ_LIBEXEC ${CMAKE_INSTALL_LIBEXECDIR}/briq-req)
set(BRIQ_DATA ${CMAKE_INSTALL_DATADIR}/briq-req)
set(BRIQ_UNITS lib/systemd/system)
set(BRIQ_EXECUTABLE OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                    WORLD_READ WORLD_EXECUTE)

install(TARGETS briq-req briq-req-inbox RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The web service: its script, and the program that websocketd runs for each caller.
install(TARGETS briq-req-web-caller RUNTIME DESTINATION ${BRIQ_LIBEXEC})
if(TARGET briq-req-pic)
  install(TARGETS briq-req-pic RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_BINARY_DIR}/briq-req.dat ${PROJECT_SOURCE_DIR}/data/briq-req.ini.sample
        DESTINATION ${BRIQ_DATA})
install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/web.sh DESTINATION ${BRIQ_LIBEXEC})
if(TARGET briq_web_page)
  # The font is Debian's own, linked to rather than copied.
  install(DIRECTORY ${BRIQ_WEB_SITE}/ DESTINATION ${BRIQ_DATA}/web PATTERN page-mono.ttf EXCLUDE)
  install(CODE "
    set(font /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf)
    file(RELATIVE_PATH link \"\${CMAKE_INSTALL_PREFIX}/${BRIQ_DATA}/web\" \${font})
    file(CREATE_LINK \${link} \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${BRIQ_DATA}/web/page-mono.ttf\"
         SYMBOLIC)")
endif()

# Scripts and units that name installed files carry the paths of the prefix they are
# installed under, which `cmake --install --prefix` (and CPack) give only then.
function(briq_install_configured template destination)
  get_filename_component(name ${template} NAME_WLE)
  set(permissions "")
  if(ARGN)
    set(permissions "FILE_PERMISSIONS ${ARGN}")
  endif()
  install(CODE "
    set(prefix \"\${CMAKE_INSTALL_PREFIX}\")
    set(BRIQ_REQ_PROGRAM \"\${prefix}/${CMAKE_INSTALL_BINDIR}/briq-req\")
    set(BRIQ_WRAPPER \"\${prefix}/${BRIQ_LIBEXEC}/briq-req-in\")
    set(BRIQ_WEB_COMMAND \"\${prefix}/${CMAKE_INSTALL_BINDIR}/briq-req-web\")
    if(prefix STREQUAL \"/usr\")
      set(BRIQ_WEB_CONF /etc/briq-req/web.conf)
    else()
      set(BRIQ_WEB_CONF \"\${prefix}/etc/briq-req/web.conf\")
    endif()
    set(BRIQ_WEB_SCRIPT \"\${prefix}/${BRIQ_LIBEXEC}/web.sh\")
    set(BRIQ_WEB_PROGRAM \"\${BRIQ_REQ_PROGRAM}\")
    set(BRIQ_WEB_PICTURE \"\${prefix}/${BRIQ_DATA}/briq-req.dat\")
    set(BRIQ_WEB_CALLER \"\${prefix}/${BRIQ_LIBEXEC}/briq-req-web-caller\")
    set(BRIQ_WEB_SITE \"\${prefix}/${BRIQ_DATA}/web\")
    set(BRIQ_WEB_SETTINGS \"\${prefix}/${BRIQ_DATA}/briq-req.ini.sample\")
    set(BRIQ_WEB_REQUESTS /var/lib/briq-req/web)
    configure_file(\"${template}\" \"${PROJECT_BINARY_DIR}/installed/${name}\" @ONLY)
    file(INSTALL \"${PROJECT_BINARY_DIR}/installed/${name}\"
         DESTINATION \"\${prefix}/${destination}\" ${permissions})")
endfunction()

# The wrapper that servers (telnetd from inetd or systemd) start instead of a login: it changes
# into a form folder and runs the program there.
briq_install_configured(${PROJECT_SOURCE_DIR}/scripts/briq-req-in.in ${BRIQ_LIBEXEC}
                        ${BRIQ_EXECUTABLE})
briq_install_configured(${PROJECT_SOURCE_DIR}/scripts/briq-req-web.in ${CMAKE_INSTALL_BINDIR}
                        ${BRIQ_EXECUTABLE})
briq_install_configured(${PROJECT_SOURCE_DIR}/systemd/briq-req-web.service.in ${BRIQ_UNITS})
briq_install_configured(${PROJECT_SOURCE_DIR}/systemd/briq-req-telnet@.service.in ${BRIQ_UNITS})
install(FILES ${PROJECT_SOURCE_DIR}/systemd/briq-req-telnet.socket DESTINATION ${BRIQ_UNITS})

# Manual pages go in compressed, as Debian keeps them; -n leaves the time stamp out so that
# the same page always gives the same bytes.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(BRIQ_MANUAL_PAGES briq-req.1 briq-req-web.1 briq-req-inbox.1)
if(TARGET briq-req-pic)
  list(APPEND BRIQ_MANUAL_PAGES briq-req-pic.1)
endif()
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
# The changelog, compressed the same way, is what Debian's tools look for in a package.
set(BRIQ_CHANGELOG ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${BRIQ_CHANGELOG}
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${BRIQ_CHANGELOG}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(briq_manual_pages ALL DEPENDS ${BRIQ_COMPRESSED_PAGES} ${BRIQ_CHANGELOG})
install(FILES ${BRIQ_COMPRESSED_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${BRIQ_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# What `cmake --install` needs built, and nothing else: no test, no benchmark.
add_custom_target(briq_installed DEPENDS briq-req briq-req-inbox briq_shipped_picture briq_manual_pages)
foreach(part IN ITEMS briq-req-pic briq_web_page)
  if(TARGET ${part})
    add_dependencies(briq_installed ${part})
  endif()
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME briq-req)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# No mail address is chosen yet: example.org stands for it.
set(CPACK_PACKAGE_CONTACT "briq-req maintainers <briq-req@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen request form for terminals and BBS doors")
# CPack puts the summary above this as the first line.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "A form over a background picture with which a bulletin-board operator orders\n"
  "an advertisement picture: fourteen questions with a line editor, the answers\n"
  "written to a request file. It runs on the terminal it is started from, as a\n"
  "door of BBS software, behind sshd or telnetd, or for web browsers.\n"
  "briq-req-pic turns ANSI art into the form's picture and back.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The dependencies are read from the binaries by dpkg-shlibdeps. The web service and the
# telnet units want servers the form itself does not need.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "websocketd, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "inetutils-telnetd, openssh-server")
set(CPACK_STRIP_FILES ON)
include(CPack)
