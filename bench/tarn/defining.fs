\ Words made by a defining word with DOES>: eight of them read 100000
\ times in a row, their sum printed (36 each time: 3600000).

\ ICONST ( n -- )  ICONST name: a word that gives n, through its DOES> part
: ICONST  <BUILDS , DOES> @ ;
1 ICONST C1  2 ICONST C2  3 ICONST C3  4 ICONST C4
5 ICONST C5  6 ICONST C6  7 ICONST C7  8 ICONST C8

\ BENCH ( n -- )  n rounds of all eight, summed
: BENCH  0 SWAP 0 DO C1 + C2 + C3 + C4 + C5 + C6 + C7 + C8 + LOOP . CR ;

100000 BENCH
