\ Sorting: ten arrays of 1000 pseudo-random numbers, each put in order by
\ a bubble sort in nested DO loops. Prints the pairs left out of order (0)
\ and a checksum of the sorted arrays: "0 59934 ".

1000 CONSTANT ITEMS
0 VARIABLE SEED
0 VARIABLE DATA ITEMS 1- 4 * ALLOT   \ VARIABLE's own cell plus 999 cells

\ RANDOM ( -- n )  the next of x' = (75x + 74) mod 65537
: RANDOM  SEED @ 75 * 74 + 65537 MOD DUP SEED ! ;

\ ITEM ( i -- addr )  cell i of the array
: ITEM  4 * DATA + ;

\ RANDOMIZE ( -- )  the array filled with the next ITEMS numbers
: RANDOMIZE  ITEMS 0 DO RANDOM I ITEM ! LOOP ;

\ IN-ORDER ( addr -- )  the cell at addr and the next one swapped when out of order
: IN-ORDER  DUP @ OVER CELL+ @ 2DUP > IF ROT DUP >R ! R> CELL+ ! ELSE DROP DROP DROP THEN ;

\ SORT ( -- )  pass i leaves the i-th largest at the end
: SORT  ITEMS 1 DO  ITEMS I - 0 DO I ITEM IN-ORDER LOOP  LOOP ;

\ UNSORTED ( n -- n' )  n plus the neighbours out of order
: UNSORTED  ITEMS 1- 0 DO  I ITEM DUP @ SWAP CELL+ @ > IF 1+ THEN  LOOP ;

\ CHECKSUM ( sum -- sum' )  each item weighed by its place, kept to 16 bits
: CHECKSUM  ITEMS 0 DO  I ITEM @ I 7 MOD 1+ * + 65535 AND  LOOP ;

\ BENCH ( n -- )  n arrays sorted and checked
: BENCH  0 0 ROT 0 DO  RANDOMIZE SORT  >R UNSORTED R> CHECKSUM  LOOP SWAP . . CR ;

10 BENCH
