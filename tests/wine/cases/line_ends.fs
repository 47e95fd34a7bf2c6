\ Line ends go as they are, to a file and to standard output: LF alone,
\ CR LF and CR alone, never one made from the other.
0 VARIABLE ENDS  4 ALLOT
: END! ( c i -- )  ENDS + C! ;
: .BYTES ( addr n -- )  0 DO DUP I + C@ . LOOP DROP ;
65 0 END!  10 1 END!  66 2 END!  13 3 END!  10 4 END!  67 5 END!  13 6 END!  68 7 END!
" ends.txt" 4097 FILE . CONSTANT WRITTEN
ENDS 8 WRITTEN WRITE .
WRITTEN CLOSE .
" ends.txt" 0 FILE . CONSTANT BACK
PAD 100 BACK READ . .
PAD 8 .BYTES CR
BACK CLOSE .
ENDS 8 TYPE CR
