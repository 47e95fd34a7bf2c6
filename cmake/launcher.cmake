# tarn_launcher_script(OUT COMMAND IMAGE IMAGES [OPTION...]): a shell script
# OUT that runs tarn (found in the script's own folder) with the options on
# IMAGE in the folder IMAGES (relative to the script's folder), passing the
# script's arguments on. The build folder's commands and the installed ones
# are made from the same template.
function(tarn_launcher_script out command image images)
  set(TARN_LAUNCHER_COMMAND ${command})
  set(TARN_LAUNCHER_IMAGE ${image})
  set(TARN_LAUNCHER_IMAGES ${images})
  set(TARN_LAUNCHER_OPTIONS "")
  foreach(option IN LISTS ARGN)
    string(APPEND TARN_LAUNCHER_OPTIONS " ${option}")
  endforeach()
  configure_file(${CMAKE_SOURCE_DIR}/install/launcher.sh.in ${out} @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                     WORLD_READ WORLD_EXECUTE)
endfunction()
