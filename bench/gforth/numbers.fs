\ Numbers to text: pictures made with <# # #S SIGN #> and measured, then
\ numbers printed with . U. and D.

VARIABLE TOTAL  0 TOTAL !

\ #DEC ( u -- len )  u in decimal
: #DEC  0 <# #S #> NIP ;

\ #HEX4 ( u -- len )  four hexadecimal digits; BASE is kept
: #HEX4  BASE @ >R 16 BASE ! 0 <# # # # # #> NIP R> BASE ! ;

\ #SIGNED ( n -- len )  n with its sign
: #SIGNED  DUP ABS 0 <# #S ROT SIGN #> NIP ;

\ PICTURES ( n -- )  the three pictures of each of 0 .. n-1; lengths to TOTAL
: PICTURES  0 DO  I #DEC  I #HEX4 +  I 50000 - #SIGNED +  TOTAL +!  LOOP ;

\ SHOW ( n -- )  each of 0 .. n-1 printed three ways, the last as a double
: SHOW  0 DO  I 25000 - .  I 3 * U.  I 1000000 M* D.  LOOP CR ;

100000 PICTURES
10000 SHOW
TOTAL @ . CR
