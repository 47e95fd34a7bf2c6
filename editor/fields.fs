\ The key slots and the unit address as the texts of their fields.

HEX

\ IMPORT ( -- )  every key slot into its field and check box, and the UA into
\ its field (the texts come from key_text.fs)
: IMPORT
  10 0 DO
    I >KEY-TEXT 0= I Key-ON/OFF                        ( off )
    0= 0 SWAP BM_SETCHECK I hCheck @ SendMessageA DROP
    HKEY I hKey @ SetWindowTextA DROP
  LOOP
  HERE >UA-TEXT  HERE hUA @ SetWindowTextA DROP ;

\ PACK ( hwnd n -- diff )  the field's text, compacted, checked against n
\ digits; a valid field shows its compacted text, an invalid one keeps the
\ text as the user typed it, to be corrected
: PACK
  >R DUP 1000 HERE ROT GetWindowTextA FALL R> -        ( hwnd diff )
  DUP IF SWAP DROP ;S THEN
  HERE ROT SetWindowTextA DROP ;

\ BAD ( -- addr )  the first field that the last EXPORT found invalid: its
\ slot 0-F, 10 for the UA field; -1 when every field was valid
-1 VARIABLE BAD

\ FIRST-BAD ( diff i -- diff )  field i is BAD when diff tells it invalid and
\ no field before it was
: FIRST-BAD  OVER 0= 0= BAD @ 0< AND IF BAD ! ELSE DROP THEN ;

\ EXPORT ( -- err )  every field back into the key table and the UA; err is
\ 0 when all 17 fields are valid. Every field is checked, in the order of
\ the controls, so that every valid one shows its compacted text.
: EXPORT
  -1 BAD !  0
  10 0 DO
    I hKey @ 40 PACK I FIRST-BAD OR  HERE I KEY-TEXT>
  LOOP
  hUA @ 8 PACK 10 FIRST-BAD OR  HERE UA-TEXT> ;

DECIMAL
