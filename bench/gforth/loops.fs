\ Nested DO loops with arithmetic: 3000 x 3000 passes of an inner body
\ with *, MOD, XOR and AND. The sum is 36635141.

\ BENCH ( -- sum )
: BENCH
  0 3000 0 DO
    3000 0 DO  I J * 7 MOD +  I J XOR 3 AND +  LOOP
  LOOP ;

BENCH . CR
