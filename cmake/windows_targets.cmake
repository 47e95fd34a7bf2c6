# What the Windows tree lays down beside tarn.exe (scripts/windows.sh):
#
#   forth.exe editor-core.exe tarn5100.exe tarn-keys.exe
#                        the images, copied from the Linux build (this tree
#                        has no tools that run here to make them)
#   tarn-keys.cmd        runs tarn.exe on tarn-keys.exe with its arguments
#   Tarn-5100.exe        the editor as one program: tarn for the GUI
#                        subsystem (no console window opens) carrying
#                        tarn5100.exe appended (host/appended_image.h)
#   Tarn-5100-setup.exe  the installer (install/windows/tarn5100.nsi), when
#                        makensis is there
set(TARN_IMAGES "${CMAKE_SOURCE_DIR}/build" CACHE PATH
  "The Linux build folder whose images the Windows tree takes")
set(TARN_IMAGE_NAMES forth.exe editor-core.exe tarn5100.exe tarn-keys.exe)

foreach(image IN LISTS TARN_IMAGE_NAMES)
  if(NOT EXISTS ${TARN_IMAGES}/${image})
    message(WARNING "${TARN_IMAGES}/${image} is not there (build the Linux tree first, "
                    "scripts/build.sh): only tarn.exe is built")
    return()
  endif()
endforeach()

set(TARN_WINDOWS_FILES "")
foreach(image IN LISTS TARN_IMAGE_NAMES)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${image}
    COMMAND ${CMAKE_COMMAND} -E copy ${TARN_IMAGES}/${image} ${CMAKE_BINARY_DIR}/${image}
    DEPENDS ${TARN_IMAGES}/${image}
    COMMENT "Taking ${image} from the Linux build")
  list(APPEND TARN_WINDOWS_FILES ${CMAKE_BINARY_DIR}/${image})
endforeach()

configure_file(${CMAKE_SOURCE_DIR}/install/windows/tarn-keys.cmd.in
  ${CMAKE_BINARY_DIR}/tarn-keys.cmd @ONLY NEWLINE_STYLE CRLF)

# The icon, from the desktop one, when ImageMagick is there to convert it.
find_program(TARN_CONVERT convert)
set(TARN_ICON "")
if(TARN_CONVERT)
  set(TARN_ICON ${CMAKE_BINARY_DIR}/tarn5100.ico)
  add_custom_command(OUTPUT ${TARN_ICON}
    COMMAND ${TARN_CONVERT} ${CMAKE_SOURCE_DIR}/install/tarn5100-48.png
            -define icon:auto-resize=48,32,16 ${TARN_ICON}
    DEPENDS ${CMAKE_SOURCE_DIR}/install/tarn5100-48.png
    COMMENT "Making tarn5100.ico")
endif()

# tarn without a console: its failures also go to a message box.
add_executable(tarn-gui programs/tarn.cpp host/report_box_windows.cpp)
set_target_properties(tarn-gui PROPERTIES WIN32_EXECUTABLE TRUE)
target_link_libraries(tarn-gui PRIVATE tarn_runtime)
target_compile_definitions(tarn-gui PRIVATE TARN_VERSION="${PROJECT_VERSION}" TARN_NO_CONSOLE)
if(TARN_ICON)
  enable_language(RC)
  set(rc ${CMAKE_BINARY_DIR}/tarn-gui.rc)
  file(CONFIGURE OUTPUT ${rc} CONTENT "1 ICON \"${TARN_ICON}\"\n")
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS ${TARN_ICON})
  target_sources(tarn-gui PRIVATE ${rc})
endif()

find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/Tarn-5100.exe
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/scripts/append_image.py
          $<TARGET_FILE:tarn-gui> ${CMAKE_BINARY_DIR}/tarn5100.exe ${CMAKE_BINARY_DIR}/Tarn-5100.exe
  DEPENDS tarn-gui ${CMAKE_BINARY_DIR}/tarn5100.exe ${CMAKE_SOURCE_DIR}/scripts/append_image.py
  COMMENT "Appending tarn5100.exe to tarn-gui.exe")
list(APPEND TARN_WINDOWS_FILES ${CMAKE_BINARY_DIR}/Tarn-5100.exe)

find_program(TARN_MAKENSIS makensis)
if(TARN_MAKENSIS)
  set(nsi ${CMAKE_SOURCE_DIR}/install/windows/tarn5100.nsi)
  set(version4 ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
  foreach(part PATCH TWEAK)
    if("${PROJECT_VERSION_${part}}" STREQUAL "")
      string(APPEND version4 .0)
    else()
      string(APPEND version4 .${PROJECT_VERSION_${part}})
    endif()
  endforeach()
  set(icon "")
  if(TARN_ICON)
    set(icon -DICON=${TARN_ICON})
  endif()
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/Tarn-5100-setup.exe
    COMMAND ${TARN_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DVERSION4=${version4}
            -DFILES=${CMAKE_BINARY_DIR} -DOUT=${CMAKE_BINARY_DIR}/Tarn-5100-setup.exe ${icon} ${nsi}
    DEPENDS ${nsi} tarn ${TARN_WINDOWS_FILES} ${CMAKE_BINARY_DIR}/tarn-keys.cmd ${TARN_ICON}
    COMMENT "Making Tarn-5100-setup.exe"
    VERBATIM)
  list(APPEND TARN_WINDOWS_FILES ${CMAKE_BINARY_DIR}/Tarn-5100-setup.exe)
else()
  message(STATUS "makensis not found: no Tarn-5100-setup.exe")
endif()

add_custom_target(windows_files ALL DEPENDS ${TARN_WINDOWS_FILES})

# The wine tests' typist (tests/wine/run_wine.sh): keys into a console of
# its own for a program it runs there.
add_executable(console-keys tests/wine/console_keys.cpp)
set_target_properties(console-keys PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
