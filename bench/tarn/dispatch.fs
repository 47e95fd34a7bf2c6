\ EXECUTE through a table: 1000000 calls of the eight words of a table in
\ turn, each adding its own number; the sum printed (4500000).

: W0 1 + ;  : W1 2 + ;  : W2 3 + ;  : W3 4 + ;
: W4 5 + ;  : W5 6 + ;  : W6 7 + ;  : W7 8 + ;
HERE ' W0 CFA , ' W1 CFA , ' W2 CFA , ' W3 CFA , ' W4 CFA , ' W5 CFA , ' W6 CFA , ' W7 CFA ,
CONSTANT JUMPS

\ BENCH ( n -- )  n calls, word i mod 8 for the i-th
: BENCH  0 SWAP 0 DO I 7 AND 4 * JUMPS + @ EXECUTE LOOP . CR ;

1000000 BENCH
