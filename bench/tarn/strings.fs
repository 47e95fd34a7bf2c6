\ String work over a 4 KB buffer TEXT, 1000 passes: TEXT filled with FILL,
\ a 100-byte piece copied into it 29 times with CMOVE, then scanned byte by
\ byte three times: the count of "e", the place of the first "z" and the
\ count of dots. Prints the sum over all passes: "3559567 ".

4096 CONSTANT LENGTH
0 VARIABLE TEXT LENGTH 4 - ALLOT   \ VARIABLE's own cell plus the rest
0 VARIABLE PIECE 96 ALLOT            \ 100 bytes

\ PATTERN ( k -- )  PIECE's byte i is the letter (i * k) mod 26
: PATTERN  100 0 DO  I OVER * 26 MOD 97 + PIECE I + C!  LOOP DROP ;

\ STAMP ( -- )  the text all dots, then PIECE at every 137th byte
: STAMP  TEXT LENGTH 46 FILL  29 0 DO  PIECE TEXT I 137 * + 100 CMOVE  LOOP ;

\ TALLY ( c -- n )  how many bytes of the text are c
: TALLY  0 LENGTH 0 DO  OVER TEXT I + C@ = IF 1+ THEN  LOOP SWAP DROP ;

\ FIRST-AT ( c -- i )  the place of the first c in the text; LENGTH for none
: FIRST-AT  0 BEGIN  DUP LENGTH < IF  OVER OVER TEXT + C@ = 0=  ELSE 0 THEN
  WHILE 1+ REPEAT  SWAP DROP ;

\ BENCH ( n -- )  n passes, pass k with the pattern of k
: BENCH  0 SWAP 0 DO  I PATTERN STAMP  101 TALLY +  122 FIRST-AT +  46 TALLY +  LOOP . CR ;

1000 BENCH
