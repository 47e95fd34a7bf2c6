\ The outer interpreter.

\ [ ( -- )  interpret
: [  0 STATE ! ; IMMEDIATE

\ ] ( -- )  compile
: ]  192 STATE ! ;

\ COMPILE ( -- )  compile the cell that follows in the running definition
: COMPILE  ?COMP R> DUP CELL+ >R @ , ;

\ LITERAL ( n -- )
: LITERAL  STATE @ IF COMPILE LIT , THEN ; IMMEDIATE

\ DLITERAL ( d -- )  the low cell is compiled first
: DLITERAL  STATE @ IF SWAP [COMPILE] LITERAL [COMPILE] LITERAL THEN ; IMMEDIATE

\ INTERPRET ( -- )  the rest of the line; ends through the null word.
\ A count byte below STATE (an ordinary word while compiling) is compiled.
: INTERPRET
  BEGIN
    -FIND IF
      STATE @ < IF CFA , ELSE CFA EXECUTE ?STACK THEN
    ELSE
      HERE (CONVERT) DPL @ 1+ IF [COMPILE] DLITERAL ELSE DROP [COMPILE] LITERAL THEN
    THEN
  AGAIN ;NOEXIT

\ QUIT ( -- )  read and interpret lines for ever; " Ok" after each line
\ interpreted in interpret state. Each line starts with TIB and HERE in
\ their regions (see ?TIB, ?HERE), and with HERE remembered in LINE-DP.
\ Source files still open (an error inside one) are closed first, and the
\ input is the terminal's again (an error inside an evaluated string).
: QUIT
  RP! CLOSE-SOURCES (TERMINAL) [COMPILE] [
  BEGIN CR
    BEGIN ?TIB ?HERE DROP HERE LINE-DP ! QUERY INTERPRET STATE @ 0= UNTIL
    ."  Ok"
  AGAIN ;NOEXIT

\ ABORT ( -- )  empty stack, radix 10, the banner, FORTH as both vocabularies
: ABORT  SP! DECIMAL CR ." Tarn Forth 1.0" [COMPILE] FORTH DEFINITIONS QUIT ;NOEXIT

\ (ABORT) ( -- )  what ERROR runs when WARNING is nonzero
: (ABORT)  ABORT ;NOEXIT

\ DEPTH ( -- n )
: DEPTH  SP@ S0 @ SWAP - 4 / ;

\ VLIST ( -- )  the names of the context vocabulary's chain; a waiting key stops it
: VLIST
  0 OUT !  CONTEXT @ @
  BEGIN
    OUT @ OVER C@ [LAYOUT] HEADER-LENGTH AND + 2+ 80 > IF CR 0 OUT ! THEN
    DUP ID. PFA LFA @
    ?TERMINAL IF DROP 0 THEN
    DUP 0=
  UNTIL
  DROP CR ;
