\ The application's primitives: CODE name, as in the kernel's sources.
\ ROUTINES, which the build writes from vm/routines.h and loads before this
\ file, holds the instruction of every routine that no kernel word holds,
\ under the routine's Forth name.

\ ROUTINE ( addr -- x 1 | 0 )  the instruction ROUTINES holds under the
\ counted name at addr. A search of ROUTINES runs on into FORTH, so a word
\ it finds that FORTH finds too is none of ROUTINES.
: ROUTINE
  CONTEXT @ >R
  [COMPILE] ROUTINES DUP CONTEXT @ @ (FIND)          ( addr pfa b 1 | addr 0 )
  IF DROP SWAP [COMPILE] FORTH CONTEXT @ @ (FIND)    ( pfa pfa' b 1 | pfa 0 )
     IF DROP OVER = 0= ELSE 1 THEN                   ( pfa f )
     DUP IF SWAP @ SWAP ELSE SWAP DROP THEN
  ELSE DROP 0 THEN
  R> CONTEXT ! ;

\ CODE ( -- )  CODE name: a primitive whose whole code is the instruction of
\ the routine of that name; error 0 when ROUTINES has none. CREATE leaves a
\ header whose code field points at its own parameter field, so the
\ instruction laid there is the word's code.
: CODE
  IN @  BL WORD HERE ROUTINE 0= 0 ?ERROR     ( in x )
  SWAP IN !  CREATE , SMUDGE ;
