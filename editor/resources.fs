\ The resource block saved with the image: the menu "M" in the standard PE
\ resource format, laid out for the section address 101000. It is the last
\ thing in the dictionary and starts on a 512-byte boundary, where the
\ resource section of the saved file begins.

HEX

\ W, ( n -- )  a 16-bit value into the dictionary
: W,  HERE 2 ALLOT W! ;

\ WCHARS, ( addr -- )  the counted text at addr as 16-bit characters
: WCHARS,  COUNT 0 DO DUP I + C@ W, LOOP DROP ;

\ WTEXT, ( addr -- )  the counted text at addr as 16-bit characters and a NUL
: WTEXT,  WCHARS, 0 W, ;

HERE 1FF + -200 AND HERE - ALLOT
HERE
  0 , 0 , 0 W, 0 W, 0 W, 1 W,                  \ 00 root: one id entry
  4 , 80000018 ,                               \ 10 type 4 (menu), directory at 18
  0 , 0 , 0 W, 0 W, 1 W, 0 W,                  \ 18 type: one named entry
  80000058 , 80000030 ,                        \ 28 name at 58, directory at 30
  0 , 0 , 0 W, 0 W, 0 W, 1 W,                  \ 30 name: one language
  0 , 48 ,                                     \ 40 language 0, data entry at 48
  101060 , 64 , 0 , 0 ,                        \ 48 the menu: 64 bytes at 101060
  1 W, 4D W,  0 ,                              \ 58 the name "M", then zero
  0 W, 0 W,                                    \ 60 menu template header
  90 W, " &File" WTEXT,                         \ pop-up, last at its level
  \ After a tab, the key that chooses the item too.
  0 W, 10 W, " &Open" WCHARS, 9 W, " Ctrl+O" WTEXT,
  1 W, 11 W, " &Save" WCHARS, 9 W, " Ctrl+S" WTEXT,   \ grayed
  0 W, 0 W, 0 W,                               \ separator
  80 W, 12 W, " &Exit" WTEXT,                   \ last
HERE OVER - .rsrc

DECIMAL
