\ A cell matrix multiply: C = A B for 30 x 30 matrices, A(i,j) = i + j,
\ B(i,j) = i - j, 20 times; the sum of C's cells printed.

30 CONSTANT N
HERE N N * 4 * ALLOT CONSTANT A
HERE N N * 4 * ALLOT CONSTANT B
HERE N N * 4 * ALLOT CONSTANT C
0 VARIABLE ROW
0 VARIABLE COL

\ CELL-OF ( i j m -- addr )  cell (i, j) of matrix m
: CELL-OF  >R SWAP N * + 4 * R> + ;

\ FILL-AB ( -- )
: FILL-AB  N 0 DO N 0 DO J I + J I A CELL-OF !  J I - J I B CELL-OF ! LOOP LOOP ;

\ DOT ( -- n )  row ROW of A times column COL of B
: DOT  0 N 0 DO ROW @ I A CELL-OF @  I COL @ B CELL-OF @ * + LOOP ;

\ MULTIPLY ( -- )  every cell of C
: MULTIPLY  N 0 DO N 0 DO J ROW ! I COL ! DOT J I C CELL-OF ! LOOP LOOP ;

\ SUM ( -- n )  of C's cells
: SUM  0 N N * 0 DO C I 4 * + @ + LOOP ;

\ BENCH ( n -- )
: BENCH  FILL-AB 0 DO MULTIPLY LOOP SUM . CR ;

20 BENCH
