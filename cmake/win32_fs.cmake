# Writes the Win32 constants of C++ headers as a Forth source, so that the
# Forth programs and the libraries use the same numbers from one place.
#
#   cmake -DOUT=win32.fs -DHEADERS="a.h;b.h" -P win32_fs.cmake
#
# Each line "inline constexpr (u)int32_t NAME = VALUE;" with an upper-case
# NAME and a decimal or 0x hexadecimal VALUE becomes "0VALUE CONSTANT NAME"
# in hexadecimal (the leading 0 keeps a value from reading as a word).
set(text "\\ The Win32 constants of")
foreach(header IN LISTS HEADERS)
  get_filename_component(name ${header} NAME)
  get_filename_component(folder ${header} DIRECTORY)
  get_filename_component(folder ${folder} NAME)
  string(APPEND text " ${folder}/${name}")
endforeach()
string(APPEND text ", written by the build\n\\ (cmake/win32_fs.cmake): one CONSTANT each.\n\nHEX\n")
foreach(header IN LISTS HEADERS)
  file(STRINGS ${header} lines REGEX "^inline constexpr u?int32_t [A-Z][A-Z0-9_]* = ")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^inline constexpr u?int32_t ([A-Z][A-Z0-9_]*) = (-?)(0x[0-9A-Fa-f]+|[0-9]+);")
      message(FATAL_ERROR "${header}: cannot read the value of: ${line}")
    endif()
    set(name ${CMAKE_MATCH_1})
    set(sign ${CMAKE_MATCH_2})
    set(value ${CMAKE_MATCH_3})
    if(value MATCHES "^0x(.*)")
      set(digits ${CMAKE_MATCH_1})
    else()
      math(EXPR digits "${value}" OUTPUT_FORMAT HEXADECIMAL)
      string(REGEX REPLACE "^0x" "" digits ${digits})
    endif()
    string(TOUPPER ${digits} digits)
    string(APPEND text "${sign}0${digits} CONSTANT ${name}\n")
  endforeach()
endforeach()
string(APPEND text "DECIMAL\n")
file(WRITE ${OUT}.new "${text}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
