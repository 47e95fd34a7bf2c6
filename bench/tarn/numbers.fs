\ Numbers to text: pictures made with <# # #S SIGN #> and measured, then
\ numbers printed with . U. and D.

0 VARIABLE TOTAL

\ #DEC ( u -- len )  u in decimal
: #DEC  0 <# #S #> SWAP DROP ;

\ #HEX4 ( u -- len )  four hexadecimal digits; BASE is kept
: #HEX4  BASE @ >R 16 BASE ! 0 <# # # # # #> SWAP DROP R> BASE ! ;

\ #SIGNED ( n -- len )  n with its sign: SIGN takes n from under the double
: #SIGNED  DUP ABS 0 <# #S SIGN #> SWAP DROP ;

\ PICTURES ( n -- )  the three pictures of each of 0 .. n-1; lengths to TOTAL
: PICTURES  0 DO  I #DEC  I #HEX4 +  I 50000 - #SIGNED +  TOTAL +!  LOOP ;

\ SHOW ( n -- )  each of 0 .. n-1 printed three ways, the last as a double
: SHOW  0 DO  I 25000 - .  I 3 * U.  I 1000000 M* D.  LOOP CR ;

100000 PICTURES
10000 SHOW
TOTAL @ . CR
