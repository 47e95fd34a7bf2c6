\ Doubly recursive Fibonacci: fib(25) = 75025, 40 times.

\ FIB ( n -- fib )  fib(0) = 0, fib(1) = 1
: FIB  DUP 1 > IF 1- DUP RECURSE SWAP 1- RECURSE + THEN ;

\ BENCH ( n -- )  n times fib(25), each printed
: BENCH  0 DO 25 FIB . LOOP CR ;

40 BENCH
