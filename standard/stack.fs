\ Stack, arithmetic and memory words under the standard's names.

\ (SAME-CODE) ( cfa -- )  a word whose code field is that of the primitive
\ at cfa: another name for it, as fast, and free to touch the return stack
: (SAME-CODE)  CREATE SMUDGE @ LATEST PFA CFA ! ;

' R CFA        (SAME-CODE) R@      ( -- x )
' (UNLOOP) CFA (SAME-CODE) UNLOOP  ( -- )
' -DUP CFA     (SAME-CODE) ?DUP    ( x -- x x | 0 )
' MINUS CFA    (SAME-CODE) NEGATE  ( n -- -n )
' DMINUS CFA   (SAME-CODE) DNEGATE ( d -- -d )
' S->D CFA     (SAME-CODE) S>D     ( n -- d )
' U* CFA       (SAME-CODE) UM*     ( u1 u2 -- ud )
' U/ CFA       (SAME-CODE) UM/MOD  ( ud u -- urem uquot )
' M/ CFA       (SAME-CODE) SM/REM  ( d n -- rem quot )  \ the quotient toward 0

: NIP    ( x1 x2 -- x2 )  SWAP DROP ;
: TUCK   ( x1 x2 -- x2 x1 x2 )  SWAP OVER ;
: 2DROP  ( x1 x2 -- )  DROP DROP ;
: 2SWAP  ( x1 x2 x3 x4 -- x3 x4 x1 x2 )  ROT >R ROT R> ;
: 2OVER  ( x1 x2 x3 x4 -- x1 x2 x3 x4 x1 x2 )  >R >R 2DUP R> R> 2SWAP ;
: CELLS  ( n -- n' )  4 * ;
: CHAR+  ( addr -- addr' )  1+ ;
: CHARS  ( n -- n )  ; IMMEDIATE
: ALIGNED ( addr -- addr' )  3 + -4 AND ;
: ALIGN  ( -- )  HERE ALIGNED HERE - ALLOT ;
: 2*     ( x -- x' )  DUP + ;

\ PICK ( xu .. x0 u -- xu .. x0 xu )  SP@ gives where the top now lies
: PICK   1+ CELLS SP@ + @ ;

\ ROLL ( xu xu-1 .. x0 u -- xu-1 .. x0 xu )
: ROLL   -DUP IF SWAP >R 1- [ LATEST PFA CFA , ] R> SWAP THEN ;

\ 2>R 2R> 2R@ ( x1 x2 -- ) ( -- x1 x2 )  x2 on top on both stacks
: 2>R    R> ROT ROT SWAP >R >R >R ;
: 2R>    R> R> R> SWAP ROT >R ;
: 2R@    R> R> R> 2DUP >R >R SWAP ROT >R ;

\ LSHIFT RSHIFT ( x u -- x' )  u places, the free bits 0
: LSHIFT  BEGIN -DUP WHILE SWAP DUP + SWAP 1- REPEAT ;
: RSHIFT  BEGIN -DUP WHILE SWAP 0 2 U/ NIP SWAP 1- REPEAT ;
\ 2/ ( n -- n' )  the sign kept
: 2/     DUP 1 RSHIFT SWAP 0< IF -2147483648 OR THEN ;

\ FM/MOD ( d n -- rem quot )  the quotient toward minus infinity
: FM/MOD
  DUP >R M/ OVER IF OVER 0< R 0< XOR IF 1- SWAP R + SWAP THEN THEN R> DROP ;

\ M+ ( d n -- d' )
: M+     S->D D+ ;

\ CMOVE> ( from to n -- )  from the last byte down: for an overlap upwards
: CMOVE>
  BEGIN -DUP WHILE 1- >R  OVER R + C@ OVER R + C!  R> REPEAT DROP DROP ;
\ MOVE ( from to n -- )  the bytes as they were, however the two overlap
: MOVE   >R 2DUP U< IF R> CMOVE> ELSE R> CMOVE THEN ;

\ /STRING ( addr n k -- addr+k n-k )
: /STRING  ROT OVER + ROT ROT - ;
