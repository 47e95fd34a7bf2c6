\ The 1981 BYTE sieve: the primes below 16384 from 8190 flags, 1000 times.
\ Each run prints "1899 PRIMES".

8190 CONSTANT SIZE
0 VARIABLE FLAGS SIZE ALLOT   \ VARIABLE's own cell plus SIZE bytes

\ DO-PRIME ( -- )  one run: flag i stands for the odd number 2i+3
: DO-PRIME
  FLAGS SIZE 1 FILL
  0 SIZE 0 DO
    FLAGS I + C@ IF
      I DUP + 3 + DUP I +
      BEGIN DUP SIZE < WHILE 0 OVER FLAGS + C! OVER + REPEAT
      DROP DROP 1+
    THEN
  LOOP
  . ." PRIMES" ;

\ BENCH ( n -- )  n runs, one line each
: BENCH  0 DO DO-PRIME CR LOOP ;

1000 BENCH
