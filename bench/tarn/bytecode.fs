\ A byte-code interpreter: a little machine with a stack of its own runs a
\ program that sums 1 to 200 in a loop, 2000 times; the last sum and the
\ number of instructions run printed (20100 2406000).
\ Instructions: 0 halt, 1 n push n, 2 add, 3 dup, 4 decrement, 5 n jump
\ back n bytes from after n when the top is not 0, 6 swap, 7 drop, 8 over.

HERE
  1 C, 0 C,  1 C, 200 C,                    \ ( sum counter )
  6 C,  8 C,  2 C,  6 C,  4 C,  5 C, 7 C,   \ sum + counter, counter - 1, again
  7 C,  0 C,                                \ ( sum )
CONSTANT PROGRAM
HERE 64 4 * ALLOT CONSTANT VSTACK
0 VARIABLE VSP   \ the virtual stack's next free cell
0 VARIABLE VIP   \ the next instruction's address
0 VARIABLE STEPS

: VPUSH  ( n -- )  VSP @ ! 4 VSP +! ;
: VPOP   ( -- n )  -4 VSP +! VSP @ @ ;
: NEXT-BYTE  ( -- b )  VIP @ C@ 1 VIP +! ;

: OP-PUSH  NEXT-BYTE VPUSH ;
: OP-ADD   VPOP VPOP + VPUSH ;
: OP-DUP   VPOP DUP VPUSH VPUSH ;
: OP-DEC   VPOP 1- VPUSH ;
: OP-JNZ   NEXT-BYTE VPOP DUP VPUSH IF VIP @ SWAP - VIP ! ELSE DROP THEN ;
: OP-SWAP  VPOP VPOP SWAP VPUSH VPUSH ;
: OP-DROP  VPOP DROP ;
: OP-OVER  VPOP VPOP DUP VPUSH SWAP VPUSH VPUSH ;
HERE 0 , ' OP-PUSH CFA , ' OP-ADD CFA , ' OP-DUP CFA , ' OP-DEC CFA ,
  ' OP-JNZ CFA , ' OP-SWAP CFA , ' OP-DROP CFA , ' OP-OVER CFA ,
CONSTANT OPS

\ RUN ( -- n )  the program from its start until halt; the top of its stack
: RUN
  VSTACK VSP !  PROGRAM VIP !
  BEGIN NEXT-BYTE DUP WHILE 1 STEPS +! 4 * OPS + @ EXECUTE REPEAT DROP VPOP ;

\ BENCH ( n -- )
: BENCH  0 STEPS !  0 SWAP 0 DO DROP RUN LOOP . STEPS @ . CR ;

2000 BENCH
