\ Ackermann's function: ack(3, 4) = 125, 200 times, their sum printed.

\ ACK ( m n -- a )
: ACK
  OVER 0= IF NIP 1+ ELSE
  DUP 0= IF DROP 1- 1 RECURSE ELSE
  OVER >R 1- RECURSE R> 1- SWAP RECURSE THEN THEN ;

\ BENCH ( n -- )  n times ack(3, 4), summed
: BENCH  0 SWAP 0 DO 3 4 ACK + LOOP . CR ;

200 BENCH
