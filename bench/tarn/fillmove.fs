\ Byte blocks: a 4096-byte buffer filled with one byte, its first half
\ copied over its second, 3000 times with bytes 0 to 255 in turn; the sum
\ of every 97th byte after each round printed.

4096 CONSTANT BUF-SIZE
HERE BUF-SIZE ALLOT CONSTANT BUF

\ ROUND ( i -- n )  fill with i mod 256, 1 at the first byte, copy, sample
: ROUND
  255 AND BUF BUF-SIZE ROT FILL  1 BUF C!  BUF BUF BUF-SIZE 2 / + BUF-SIZE 2 / CMOVE
  0 BUF-SIZE 0 DO BUF I + C@ + 97 +LOOP ;

\ BENCH ( n -- )
: BENCH  0 SWAP 0 DO I ROUND + LOOP . CR ;

3000 BENCH
