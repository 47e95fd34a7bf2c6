\ Programming tools.

: WORDS  ( -- )  VLIST ;
\ .S ( -- )  the stack, bottom first, left as it is
: .S  DEPTH DUP 0 ?DO DUP I - PICK . LOOP DROP ;

\ [IF] [ELSE] [THEN]: the words between are skipped by name, nested
\ [IF]s counted, over as many lines as it takes
\ (SKIP-TO) ( -- )  on after the [ELSE] or [THEN] that closes this level
: (SKIP-TO)
  1 BEGIN
    PARSE-NAME DUP 0= IF 2DROP REFILL 0= IF DROP ;S THEN ELSE
      2DUP S" [IF]" COMPARE 0= IF 2DROP 1+ ELSE
      2DUP S" [ELSE]" COMPARE 0= IF 2DROP 1- DUP IF 1+ THEN ELSE
      S" [THEN]" COMPARE 0= IF 1- THEN THEN THEN
    THEN
    DUP 0=
  UNTIL DROP ;
: [IF]    ( f -- )  0= IF (SKIP-TO) THEN ; IMMEDIATE
: [ELSE]  ( -- )  (SKIP-TO) ; IMMEDIATE
: [THEN]  ( -- )  ; IMMEDIATE
: [DEFINED]    ( "name" -- f )  BL WORD FIND NIP 0<> ; IMMEDIATE
: [UNDEFINED]  ( "name" -- f )  BL WORD FIND NIP 0= ; IMMEDIATE

\ AHEAD ( -- a 1 )  a branch forward, resolved by THEN
: AHEAD  COMPILE BRANCH HERE 0 , 1 ; IMMEDIATE
\ CS-PICK CS-ROLL ( u -- )  on the entries of the control structures, two
\ cells each
: CS-PICK  2* 1+ DUP >R PICK R> PICK ;
: CS-ROLL  2* 1+ DUP >R ROLL R> ROLL ;

\ N>R ( xn .. x1 n -- ) ( R: -- x1 .. xn n )  NR> ( -- xn .. x1 n ) ( R: x1 .. xn n -- )
VARIABLE (RETURN)  \ the caller's return address while the items move
: N>R  R> (RETURN) !  DUP BEGIN DUP WHILE ROT >R 1- REPEAT DROP >R  (RETURN) @ >R ;
: NR>  R> (RETURN) !  R> DUP BEGIN DUP WHILE R> ROT ROT 1- REPEAT DROP  (RETURN) @ >R ;

\ SYNONYM ( "newname" "oldname" -- )  a word that does what oldname does,
\ immediate or not as it is; oldname is looked up before newname is made
: SYNONYM
  >IN @  PARSE-NAME 2DROP  -FIND 0= 0 ?ERROR 64 AND SWAP CFA  ROT >IN !
  CREATE IMMEDIATE , ,  PARSE-NAME 2DROP
  DOES> DUP @ SWAP CELL+ @ STATE @ 0= OR IF EXECUTE ELSE , THEN ;
