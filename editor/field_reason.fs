\ Why a UA or key text fails the check, said to the user after "Incorrect
\ UA or key !": the character that FALL stopped at, or how many digits the
\ text has.

HEX

\ +WHY ( count n -- )  append to BOX why the text that FALL last checked,
\ which gave count, is no text of n digits, such as "63 digits, 64 needed"
\ or "no digit 0-9 A-F at character 12" (characters counted from 1)
: +WHY
  FELL @ IF
    2DROP
    SPLIT? @ IF " a space inside a byte at character " ELSE " no digit 0-9 A-F at character " THEN
    COUNT +BOX  FELL @ +DECIMAL ;S
  THEN
  SWAP +DECIMAL  "  digits, " COUNT +BOX  +DECIMAL  "  needed" COUNT +BOX ;

DECIMAL
