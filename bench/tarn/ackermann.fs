\ Ackermann's function: ack(3, 4) = 125, 200 times, their sum printed.


\ RECURSE ( -- )  compiles a call of the word being defined, which is
\ still smudged and so cannot be found by name
: RECURSE  LATEST PFA CFA , ; IMMEDIATE

\ ACK ( m n -- a )
: ACK
  OVER 0= IF SWAP DROP 1+ ELSE
  DUP 0= IF DROP 1- 1 RECURSE ELSE
  OVER >R 1- RECURSE R> 1- SWAP RECURSE THEN THEN ;

\ BENCH ( n -- )  n times ack(3, 4), summed
: BENCH  0 SWAP 0 DO 3 4 ACK + LOOP . CR ;

200 BENCH
