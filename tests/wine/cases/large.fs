\ A sparse file of 5 GiB: its size, positions past 2 and 4 GiB from the
\ start, the position and the end, reads and writes there, a seek before
\ the start, the file grown by a write past its end and cut by SetEndOfFile.
KERNEL32: SetEndOfFile
" big.bin" 2 FILE . CONSTANT BIG
BIG SIZE . . .
16 1 BIG 0 SEEK . . .
" far" 1+ 3 BIG WRITE .
0 0 BIG 1 SEEK . . .
-3 -1 BIG 1 SEEK . . .
PAD 3 BIG READ . . PAD 3 TYPE CR
0 0 BIG 2 SEEK . . .
100 1 BIG 1 SEEK . . .
" end" 1+ 3 BIG WRITE .
BIG SIZE . . .
HEX 80000001 DECIMAL 0 BIG 0 SEEK . . .
PAD 1 BIG READ . . PAD C@ . CR
0 -3 BIG 1 SEEK .
-1 -1 BIG 0 SEEK .
19 1 BIG 0 SEEK . . .
BIG SetEndOfFile .
BIG SIZE . . .
BIG CLOSE .
