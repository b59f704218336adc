# The installed layout (cmake --install, and the Debian package made by cpack -G DEB):
#   bin/bom2eskd, bin/bom2eskd-preview
#   share/bom2eskd/canvas/*.sch          the canvases, found relative to the program
#   share/doc/bom2eskd/README.md         with the pages it links in doc/ and the demo project
#                                        under examples/demo/
#   share/man/man1/bom2eskd.1
include(GNUInstallDirs)

install(TARGETS bom2eskd RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET bom2eskd-preview)
  install(TARGETS bom2eskd-preview RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${BOM2ESKD_CANVASES} DESTINATION ${CMAKE_INSTALL_DATADIR}/bom2eskd/canvas)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README's links lead into doc/ beside it (the manual page goes to its own place below).
install(DIRECTORY doc/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/doc
        FILES_MATCHING PATTERN "*.md" PATTERN "*.png")
install(DIRECTORY examples/demo/project DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/demo)
# The demo writes into out/ beside its project folder: installed empty.
install(DIRECTORY DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/demo/out)
install(FILES doc/bom2eskd.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME bom2eskd)
set(CPACK_PACKAGE_VENDOR "bom2eskd developers")
set(CPACK_PACKAGE_CONTACT "bom2eskd developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "ESKD parts lists, specifications and purchased-items lists from BOM reports")
set(CPACK_PACKAGE_DESCRIPTION
  "bom2eskd writes the text design documents of printed-circuit assemblies in the Russian
ESKD conventions (parts list, specification, purchased-items list) as P-CAD ASCII
schematic files, from the bill-of-materials reports of a schematic CAD system.
bom2eskd-preview shows such a file as an HTML page.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
# The Qt libraries and the C++ runtime come in as dependencies found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The PDFs are drawn in osifont, with DejaVu Sans for the letters it lacks.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-osifont, fonts-dejavu-core")
include(CPack)
