# Installation in the usual places, man pages generated from the programs' own help text, and one Debian package.
set(QEL_PACKAGE_NAME qel-monitors)
set(QEL_PACKAGE_VERSION 1.0.0)
set(CMAKE_INSTALL_DOCDIR share/doc/${QEL_PACKAGE_NAME} CACHE PATH "Documentation directory")
include(GNUInstallDirs)

find_package(Python3 REQUIRED COMPONENTS Interpreter)

# A monitor's man page is written by running the built program's -h, so that the options cannot drift from
# the help text; result members and error keys come from the schema the integration tests hold documents to.
function(qel_man_page program)
  set(page ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
  set(template ${CMAKE_SOURCE_DIR}/docs/man/${program}.1.in)
  set(schema ${CMAKE_SOURCE_DIR}/docs/${program}.schema.json)
  set(generator ${CMAKE_SOURCE_DIR}/scripts/make-manpage)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${Python3_EXECUTABLE} ${generator} $<TARGET_FILE:${program}> ${template} ${schema}
            ${QEL_PACKAGE_VERSION} ${page}
    DEPENDS ${program} ${template} ${schema} ${generator}
    COMMENT "Writing the man page of ${program}")
  add_custom_target(${program}_man ALL DEPENDS ${page})
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${schema} DESTINATION ${CMAKE_INSTALL_DOCDIR})
endfunction()

foreach(program ftp_monitor ssh_monitor)
  if(TARGET ${program})
    qel_man_page(${program})
  endif()
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Set-ups for monitoring systems that run the monitors as plugins or scrape their OpenMetrics text.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${QEL_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${QEL_PACKAGE_VERSION})
set(CPACK_PACKAGE_CONTACT "QEL monitors maintainers <qel-monitors@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "synthetic FTP, FTPS, SFTP and SSH monitors")
set(CPACK_PACKAGE_DESCRIPTION
  "ftp_monitor and ssh_monitor each run one synthetic test against a server and report the measured times and a classified error as one JSON document, for a scheduling agent to collect.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
# Library dependencies are read from the binaries; libcurl must be 8 or newer on top of that, since 7.88
# breaks active FTPS and does not enforce the SFTP download limit.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 8.0)")
include(CPack)

# The package is checked where it makes sense: a sanitizer build is not one anybody ships.
if(BUILD_TESTING AND NOT QEL_SANITIZE)
  add_test(NAME debian_package
    COMMAND ${CMAKE_SOURCE_DIR}/tests/Packaging/DebianPackageTest.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(debian_package PROPERTIES LABELS unit TIMEOUT 300)
endif()
