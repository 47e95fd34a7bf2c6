\ A device image opened, its unit address and two key bytes changed, and
\ saved over the file it came from.
HEX
: UA! ( b0 b1 b2 b3 -- )  EEPROM 1A + C!  EEPROM 18 + C!  EEPROM 16 + C!  EEPROM 14 + C! ;
: .UA ( -- )  4 0 DO EEPROM 14 + I 2 * + C@ >H 2 TYPE LOOP ;
: KEY! ( b slot j -- )  2 * SWAP 40 * + ROM 400 + + C! ;
ARG HEX-OPEN DUP .
.UA 0A 0B 0C 0D UA! .UA
5A 1 0 KEY!  C3 F 1F KEY!
HEX-SAVE BYE
