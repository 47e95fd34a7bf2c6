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
