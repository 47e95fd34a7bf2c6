\ The editor's own defining words and the three primitives it adds to the
\ kernel's set.

HEX  \ numbers from here on are hexadecimal

\ The primitives, each the instruction of the routine of its name.
CODE 2DROP  ( n1 n2 -- )
CODE 0!     ( addr -- )  \ store 0 into the cell at addr
CODE 1+!    ( addr -- )  \ add 1 to the cell at addr

\ ARRAY ( n -- )  ARRAY name: n cells, not cleared; name ( i -- addr ) gives
\ the address of cell i, with no test of i
: ARRAY  <BUILDS 4 * ALLOT DOES> SWAP 4 * + ;

\ -CREATE ( -- )  -CREATE name: name ( -- addr ) pushes the address where the
\ bytes laid down after it begin (a variable that gave its cell back)
: -CREATE  0 VARIABLE -4 ALLOT ;

\ -- ( offset size -- offset+size )  -- name: a record field at offset;
\ name ( addr -- addr+offset ). A chain of them from 0 declares a record.
: --  <BUILDS OVER , + DOES> @ + ;

DECIMAL
