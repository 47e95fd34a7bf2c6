\ Number pictures: the numbers 0 to 19999, signed and shifted, written as
\ "-ddd.dd" pictures one after another into a buffer, 10 times; the total
\ length and a checksum of the buffer's bytes printed as one number.

HERE 200000 ALLOT CONSTANT TEXT
0 VARIABLE FILLED

\ PICTURE ( n -- addr len )  n / 100 with two decimals and a sign
: PICTURE  DUP ABS 0 <# # # 46 HOLD #S SIGN #> ;

\ ADD-PICTURE ( addr len -- )  after what TEXT holds
: ADD-PICTURE  DUP >R TEXT FILLED @ + SWAP CMOVE R> FILLED +! ;

\ ROUND ( -- )
: ROUND  0 FILLED !  20000 0 DO I 10000 - 7 * PICTURE ADD-PICTURE LOOP ;

\ CHECK ( -- n )  the length times 1000 plus the bytes' sum mod 1000
: CHECK  0 FILLED @ 0 DO TEXT I + C@ + LOOP 1000 MOD FILLED @ 1000 * + ;

\ BENCH ( n -- )
: BENCH  0 DO ROUND LOOP CHECK . CR ;

10 BENCH
