\ Comparisons with the standard's flags: true is -1 (all bits set), false 0.

: TRUE   ( -- -1 )  -1 ;
: FALSE  ( -- 0 )  0 ;
: =      ( n1 n2 -- f )  = MINUS ;
: <      ( n1 n2 -- f )  < MINUS ;
: >      ( n1 n2 -- f )  > MINUS ;
: U<     ( u1 u2 -- f )  U< MINUS ;
: U>     ( u1 u2 -- f )  SWAP U< ;
: 0=     ( n -- f )  0= MINUS ;
: 0<     ( n -- f )  0< MINUS ;
: 0>     ( n -- f )  0 > ;
: <>     ( n1 n2 -- f )  = 0= ;
: 0<>    ( n -- f )  0= 0= ;
: INVERT ( x -- x' )  -1 XOR ;
\ WITHIN ( n lo hi -- f )  lo <= n < hi, on the circle of numbers
: WITHIN  OVER - >R - R> U< ;
