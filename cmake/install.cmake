# The install: `cmake --install BUILD --prefix P` lays down
#
#   P/bin/tarn                     the machine
#   P/bin/tarn5100, P/bin/tarn-keys  commands that run tarn on their image
#   P/share/tarn/*.exe             the images
#   P/lib/tarn/libtarn_windows.so  the window module (LIBDIR/tarn)
#   P/share/applications/, P/share/icons/, P/share/mime/, P/share/man/
#
# The tree holds no path of its own: tarn finds the images and the module
# from its own folder (host/self_path.h, companionPath), the commands find
# tarn from theirs, so the tree may be moved as a whole.
include(GNUInstallDirs)
set(TARN_INSTALL_IMAGE_DIR ${CMAKE_INSTALL_DATADIR}/tarn)
set(TARN_INSTALL_MODULE_DIR ${CMAKE_INSTALL_LIBDIR}/tarn)
file(RELATIVE_PATH TARN_IMAGES_FROM_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/tarn)
file(RELATIVE_PATH TARN_MODULE_FROM_PROGRAM ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_LIBDIR}/tarn)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/host/self_path_posix.cpp APPEND PROPERTY
  COMPILE_DEFINITIONS "TARN_IMAGES_FROM_PROGRAM=\"${TARN_IMAGES_FROM_PROGRAM}\""
                      "TARN_MODULE_FROM_PROGRAM=\"${TARN_MODULE_FROM_PROGRAM}\"")

install(TARGETS tarn RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS tarn_windows LIBRARY DESTINATION ${TARN_INSTALL_MODULE_DIR})
install(FILES ${CMAKE_BINARY_DIR}/forth.exe ${CMAKE_BINARY_DIR}/forth2012.exe
              ${CMAKE_BINARY_DIR}/editor-core.exe
              ${CMAKE_BINARY_DIR}/tarn5100.exe
        DESTINATION ${TARN_INSTALL_IMAGE_DIR})

# tarn_launcher(COMMAND IMAGE [OPTION...]): P/bin/COMMAND, which runs tarn
# with the options on the installed IMAGE and the command's own arguments.
function(tarn_launcher command image)
  tarn_launcher_script(${CMAKE_BINARY_DIR}/install/${command} ${command} ${image}
                       ${TARN_IMAGES_FROM_PROGRAM} ${ARGN})
  install(PROGRAMS ${CMAKE_BINARY_DIR}/install/${command} DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
tarn_launcher(tarn5100 tarn5100.exe)

# tarn_man_page(NAME): docs/man/NAME.in with the version filled in, as
# P/share/man/man1/NAME.
function(tarn_man_page name)
  configure_file(${CMAKE_SOURCE_DIR}/docs/man/${name}.in ${CMAKE_BINARY_DIR}/man/${name} @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/man/${name} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
tarn_man_page(tarn.1)
tarn_man_page(tarn5100.1)

if(TARGET tarn_keys)
  install(FILES ${CMAKE_BINARY_DIR}/tarn-keys.exe DESTINATION ${TARN_INSTALL_IMAGE_DIR})
  # The tool reads no keys: without the console it leaves the terminal
  # alone, and a run in the background is not stopped.
  tarn_launcher(tarn-keys tarn-keys.exe --no-console)
  tarn_man_page(tarn-keys.1)
endif()

# The desktop: the editor's entry (it opens Intel HEX files), its icon, and
# the Intel HEX type for systems whose MIME database lacks it.
install(FILES ${CMAKE_SOURCE_DIR}/install/tarn5100.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/install/tarn5100.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/install/tarn5100-48.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps RENAME tarn5100.png)
install(FILES ${CMAKE_SOURCE_DIR}/install/intel-hex.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME tarn5100.xml)
