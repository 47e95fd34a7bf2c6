\ Bytes as pairs of upper-case hexadecimal digits, and the check of a field's
\ text: the conversions between the key table and UA and their texts that
\ need no window. They run with BASE 16.

HEX  \ numbers from here on are hexadecimal

\ >H ( n -- addr )  the two digits of the low byte of n at PAD-2 and PAD-1,
\ high digit first; the cell at PAD is cleared, so addr is a NUL-terminated text
: >H  0 <# # # #> DROP  0 PAD ! ;

\ H> ( c -- n )  value 0-F of the digit c; a non-digit gives 0 (its value
\ never matters: such a text is refused before anything is saved)
: H>  10 DIGIT 0= IF 0 THEN ;

\ HH> ( addr -- n )  the byte written as two digits at addr
: HH>  DUP C@ H> 10 * SWAP 1+ C@ H> + ;

\ FALL ( len -- count )  compact the len characters at HERE in place, keeping
\ the digits; a space may stand only between whole bytes. count is the
\ number of digits kept, 0 for an invalid text; a zero cell follows them.
: FALL
  0 SWAP -DUP IF
    HERE + HERE DO                              ( count )
      I C@ DUP BL = IF
        DROP DUP 1 AND IF DROP 0 LEAVE THEN     \ a space inside a byte
      ELSE DUP 10 DIGIT IF
        DROP OVER HERE + C! 1+
      ELSE 2DROP 0 LEAVE THEN THEN
    LOOP
  THEN
  0 OVER HERE + ! ;

\ Each word parsed from a line lands at HERE: the bytes are allotted before
\ they are filled.

\ HKEY ( -- addr )  where one key text is built: 40 digits and a NUL
-CREATE HKEY  41 ALLOT  HKEY 41 ERASE
\ ZKEY ( -- addr )  the text of a switched-off slot: 40 zeros and a NUL
-CREATE ZKEY  41 ALLOT  ZKEY 40 30 FILL  0 ZKEY 40 + C!

DECIMAL
