\ The double-number words. A double is two cells, the high one on top.

: 2CONSTANT  ( x1 x2 "name" -- )  CREATE , , DOES> 2@ ;
: 2VARIABLE  ( "name" -- )  CREATE 0 , 0 , ;
: 2LITERAL   ( x1 x2 -- )  [COMPILE] DLITERAL ; IMMEDIATE
: D-    ( d1 d2 -- d )  DMINUS D+ ;
: D0<   ( d -- f )  NIP 0< ;
: D0=   ( d -- f )  OR 0= ;
: D2*   ( d -- d' )  2DUP D+ ;
: D2/   ( d -- d' )  DUP 1 AND >R 2/ SWAP 1 RSHIFT R> IF -2147483648 OR THEN SWAP ;
: D=    ( d1 d2 -- f )  ROT = >R = R> AND ;
: DU<   ( ud1 ud2 -- f )  ROT 2DUP = IF 2DROP U< ELSE SWAP U< NIP NIP THEN ;
: D<    ( d1 d2 -- f )  ROT 2DUP = IF 2DROP U< ELSE SWAP < NIP NIP THEN ;
: D>S   ( d -- n )  DROP ;
: DMAX  ( d1 d2 -- d )  2OVER 2OVER D< IF 2SWAP THEN 2DROP ;
: DMIN  ( d1 d2 -- d )  2OVER 2OVER D< 0= IF 2SWAP THEN 2DROP ;
: 2ROT  ( x1 x2 x3 x4 x5 x6 -- x3 x4 x5 x6 x1 x2 )  2>R 2SWAP 2R> 2SWAP ;

\ M*/ ( d1 n1 n2 -- d2 )  d1 * n1 / n2 through a three-cell product, the
\ quotient toward 0 as /
VARIABLE (DIVISOR)
\ (UT*) ( ud u -- ut )  (UT/) ( ut u -- ud )  unsigned, three cells, low first
: (UT*)  DUP >R ROT U* ROT R> U* >R >R 0 R> 0 D+ R> + ;
: (UT/)  (DIVISOR) ! 0 (DIVISOR) @ U/ DROP (DIVISOR) @ U/ >R (DIVISOR) @ U/ NIP R> ;
: M*/  2DUP XOR 3 PICK XOR >R  ABS >R ABS >R DABS R> (UT*) R> (UT/)  R> 0< IF DNEGATE THEN ;
