\ The key slots and the unit address as the texts of their fields.

HEX

\ IMPORT ( -- )  every key slot into its field and check box, and the UA into
\ its field. Pair p of a key text shows key byte p XOR 3: each group of eight
\ digits reads as the little-endian cell of its four bytes.
: IMPORT
  10 0 DO
    0                                                  ( acc )
    40 0 DO
      ROM 400 + J 40 * + I + C@  DUP >H HKEY I 6 XOR + 2 CMOVE  OR
    2 +LOOP
    0= I Key-ON/OFF                                    ( off )
    0= 0 SWAP BM_SETCHECK I hCheck @ SendMessageA DROP
    HKEY I hKey @ SetWindowTextA DROP
  LOOP
  \ Each pair goes in as a cell whose upper bytes are 0: a NUL ends the text.
  4 0 DO EEPROM 14 + I 2 * + C@ >H @ HERE I 2 * + ! LOOP
  HERE hUA @ SetWindowTextA DROP ;

\ PACK ( hwnd n -- diff )  the field's text, compacted, checked against n
\ digits; a valid field shows its compacted text, an invalid one is emptied
: PACK
  >R DUP 1000 HERE ROT GetWindowTextA FALL R> -        ( hwnd diff )
  DUP IF 0 HERE ! THEN
  HERE ROT SetWindowTextA DROP ;

\ EXPORT ( -- err )  every field back into the key table and the UA; err is
\ 0 when all 17 fields are valid. Every field is checked, so that every
\ invalid one is emptied in the same pass.
: EXPORT
  0
  10 0 DO
    I hKey @ 40 PACK OR
    40 0 DO HERE I + HH>  ROM 400 + J 40 * + I 6 XOR + C! 2 +LOOP
  LOOP
  hUA @ 8 PACK OR
  4 0 DO HERE I 2 * + HH>  EEPROM 14 + I 2 * + C! LOOP ;

DECIMAL
