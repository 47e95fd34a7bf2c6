# What the Windows tree lays down (scripts/windows.sh): every .exe is a 64-bit
# program, each with its manifest, version information and icon, stripped
# (its debugging information beside it, NAME.exe.debug):
#
#   tarn.exe             the machine, a console program: runs an image
#   tarnw.exe            the machine without a console window (for windowed
#                        images: tarn --bundle takes it for them)
#   Tarn-5100.exe        the editor: tarnw.exe with tarn5100.tarn appended
#                        (host/appended_image.h)
#   tarn-keys.exe        the batch tool: tarn.exe with tarn-keys.tarn appended
#   forth.exe            the console Forth: tarn.exe with forth.tarn appended
#   forth2012.exe        the console Forth in its STANDARD vocabulary:
#                        tarn.exe with forth2012.tarn appended
#   forth.tarn forth2012.tarn editor-core.tarn tarn5100.tarn tarn-keys.tarn
#                        the images, taken from the Linux build (this tree has
#                        no tools that run here to make them), named so that
#                        Windows never runs them itself: tarn.exe runs them
#   Tarn-5100-setup.exe  the installer (install/windows/tarn5100.nsi), when
#                        makensis is there
set(TARN_IMAGES "${CMAKE_SOURCE_DIR}/build" CACHE PATH
  "The Linux build folder whose images (and whose tarn, which bundles) the Windows tree takes")
set(TARN_IMAGE_NAMES forth forth2012 editor-core tarn5100 tarn-keys)

foreach(needed IN LISTS TARN_IMAGE_NAMES ITEMS tarn)
  if(needed STREQUAL "tarn")
    set(file ${TARN_IMAGES}/tarn)
  else()
    set(file ${TARN_IMAGES}/${needed}.exe)
  endif()
  if(NOT EXISTS ${file})
    message(WARNING "${file} is not there (build the Linux tree first, scripts/build.sh): "
                    "only tarn.exe is built")
    return()
  endif()
endforeach()

set(TARN_WINDOWS_FILES "")
foreach(image IN LISTS TARN_IMAGE_NAMES)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${image}.tarn
    COMMAND ${CMAKE_COMMAND} -E copy ${TARN_IMAGES}/${image}.exe ${CMAKE_BINARY_DIR}/${image}.tarn
    DEPENDS ${TARN_IMAGES}/${image}.exe
    COMMENT "Taking ${image}.exe from the Linux build as ${image}.tarn")
  list(APPEND TARN_WINDOWS_FILES ${CMAKE_BINARY_DIR}/${image}.tarn)
endforeach()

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

# The version in the four numbers of a file version.
set(TARN_VERSION4 ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
foreach(part PATCH TWEAK)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    string(APPEND TARN_VERSION4 .0)
  else()
    string(APPEND TARN_VERSION4 .${PROJECT_VERSION_${part}})
  endif()
endforeach()
string(REPLACE "." "," TARN_VERSION_COMMAS ${TARN_VERSION4})

enable_language(RC)
find_program(TARN_OBJCOPY x86_64-w64-mingw32-objcopy REQUIRED)

# tarn_windows_resources(TARGET FILE DESCRIPTION): the manifest, the version
# information and the icon of the program TARGET, whose file is FILE; after
# the link the program is stripped, its debugging information kept beside it
# in FILE.debug (and named in the program, for a debugger to find).
function(tarn_windows_resources target file description)
  set(NAME ${target})
  set(FILE ${file})
  set(DESCRIPTION ${description})
  set(VERSION4 ${TARN_VERSION4})
  set(VERSION_COMMAS ${TARN_VERSION_COMMAS})
  set(MANIFEST ${CMAKE_BINARY_DIR}/resources/${target}.manifest)
  set(ICON_LINE "")
  if(TARN_ICON)
    set(ICON_LINE "1 ICON \"${TARN_ICON}\"")
  endif()
  configure_file(${CMAKE_SOURCE_DIR}/install/windows/program.manifest.in ${MANIFEST} @ONLY)
  set(rc ${CMAKE_BINARY_DIR}/resources/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/install/windows/program.rc.in ${rc} @ONLY)
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${MANIFEST};${TARN_ICON}")
  target_sources(${target} PRIVATE ${rc})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${file} SUFFIX "")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${TARN_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> $<TARGET_FILE:${target}>.debug
    COMMAND ${TARN_OBJCOPY} --strip-debug --strip-unneeded
            --add-gnu-debuglink=$<TARGET_FILE:${target}>.debug $<TARGET_FILE:${target}>
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    VERBATIM)
endfunction()

tarn_windows_resources(tarn tarn.exe "Tarn machine: runs a Tarn image")

# The machine without a console: its failures also go to a message box.
add_executable(tarnw programs/tarn.cpp host/report_box_windows.cpp)
set_target_properties(tarnw PROPERTIES WIN32_EXECUTABLE TRUE)
target_link_libraries(tarnw PRIVATE tarn_runtime)
target_compile_definitions(tarnw PRIVATE TARN_VERSION="${PROJECT_VERSION}" TARN_NO_CONSOLE)
tarn_windows_resources(tarnw tarnw.exe "Tarn machine without a console window")

# tarn_windows_program(TARGET FILE DESCRIPTION IMAGE [GUI]): FILE, the
# machine (with its own resources) that carries IMAGE.tarn appended. The
# Linux build's tarn appends it (tarn --bundle --machine).
function(tarn_windows_program target file description image)
  cmake_parse_arguments(P "GUI" "" "" ${ARGN})
  set(machine ${target}-machine)
  add_executable(${machine} programs/tarn.cpp)
  target_link_libraries(${machine} PRIVATE tarn_runtime)
  target_compile_definitions(${machine} PRIVATE TARN_VERSION="${PROJECT_VERSION}")
  if(P_GUI)
    target_sources(${machine} PRIVATE host/report_box_windows.cpp)
    set_target_properties(${machine} PROPERTIES WIN32_EXECUTABLE TRUE)
    target_compile_definitions(${machine} PRIVATE TARN_NO_CONSOLE)
  endif()
  tarn_windows_resources(${machine} ${machine}.exe "${description}")
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${file}
    COMMAND ${TARN_IMAGES}/tarn --bundle --machine $<TARGET_FILE:${machine}>
            ${CMAKE_BINARY_DIR}/${image}.tarn ${CMAKE_BINARY_DIR}/${file}
    DEPENDS ${machine} ${CMAKE_BINARY_DIR}/${image}.tarn ${TARN_IMAGES}/tarn
    COMMENT "Bundling ${file}")
  set(TARN_WINDOWS_FILES ${TARN_WINDOWS_FILES} ${CMAKE_BINARY_DIR}/${file} PARENT_SCOPE)
endfunction()
tarn_windows_program(Tarn-5100 Tarn-5100.exe "Tarn-5100 key editor" tarn5100 GUI)
tarn_windows_program(tarn-keys tarn-keys.exe "Tarn-5100 keys from the command line" tarn-keys)
tarn_windows_program(forth forth.exe "Tarn Forth console" forth)
tarn_windows_program(forth2012 forth2012.exe "Tarn Forth console, standard words" forth2012)

find_program(TARN_MAKENSIS makensis)
if(TARN_MAKENSIS)
  set(nsi ${CMAKE_SOURCE_DIR}/install/windows/tarn5100.nsi)
  set(icon "")
  if(TARN_ICON)
    set(icon -DICON=${TARN_ICON})
  endif()
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/Tarn-5100-setup.exe
    COMMAND ${TARN_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DVERSION4=${TARN_VERSION4}
            -DFILES=${CMAKE_BINARY_DIR} -DOUT=${CMAKE_BINARY_DIR}/Tarn-5100-setup.exe ${icon} ${nsi}
    DEPENDS ${nsi} tarn tarnw ${TARN_WINDOWS_FILES} ${TARN_ICON}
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
