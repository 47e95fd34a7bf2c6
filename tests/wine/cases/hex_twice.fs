\ A device image saved twice: the second save replaces the file the first
\ one wrote, and a save with no image open writes nothing.
HEX
: KEY! ( b slot j -- )  2 * SWAP 40 * + ROM 400 + + C! ;
ARG HEX-OPEN .
5A 1 0 KEY!
HEX-SAVE .
HEX-SAVE .
ARG HEX-OPEN .
A5 2 3 KEY!  EEPROM 14 + C@ 1+ EEPROM 14 + C!
HEX-SAVE .
