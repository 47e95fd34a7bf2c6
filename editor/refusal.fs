\ Why the last HEX file was refused, and where: the reader records a reason
\ text and the line; REFUSAL makes them one text for the user or a script.

HEX  \ numbers from here on are hexadecimal

0 VARIABLE WHY     \ address of the reason, a counted string; 0: no refusal
0 VARIABLE WHERE   \ its line, from 1; 0 for the file as a whole

\ REFUSE ( addr -- )  the counted string at addr is why the file is refused,
\ at the line in LINE (0: the file as a whole)
: REFUSE  WHY !  LINE @ WHERE ! ;

\ RTEXT ( -- addr )  where REFUSAL builds its text: a count, at most 4E
\ characters and a NUL; not PAD, so that it lasts while the caller uses PAD
-CREATE RTEXT  50 ALLOT  0 RTEXT C!

\ +TEXT ( addr len -- )  append len characters to the text in RTEXT
: +TEXT  >R RTEXT COUNT + R CMOVE  R> RTEXT C@ + RTEXT C! ;

\ +DEC ( n -- )  append n, not negative, in decimal whatever BASE holds
: +DEC
  0 >R  BEGIN 0A /MOD SWAP 30 + SWAP R> 1+ >R -DUP 0= UNTIL   ( c1 ... ck )
  R> 0 DO  RTEXT COUNT + C!  RTEXT C@ 1+ RTEXT C!  LOOP ;

\ REFUSAL ( -- addr )  the last refusal's reason as a counted string with a NUL
\ after it, "line 12: bad checksum" or "too large"; empty when the last read
\ was accepted or the file was empty
: REFUSAL
  0 RTEXT C!
  WHY @ -DUP IF
    WHERE @ -DUP IF " line " COUNT +TEXT +DEC " : " COUNT +TEXT THEN
    COUNT +TEXT
  THEN
  0 RTEXT COUNT + C!  RTEXT ;

\ NOT-5100 ( -- addr )  what the user is told of a refused file
: NOT-5100  " It is not xxxx-5100 !" ;

\ .REFUSAL ( -- )  the message and, on the next line, the reason; for scripts
: .REFUSAL  NOT-5100 COUNT TYPE CR  REFUSAL COUNT TYPE CR ;

DECIMAL
