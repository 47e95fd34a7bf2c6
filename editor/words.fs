\ The editor's own defining words and the three primitives it adds to the
\ kernel's set.

HEX  \ numbers from here on are hexadecimal

\ The primitives are machine instructions (0F 0B lo hi names routine hi:lo):
\ CREATE leaves a header whose code field points at its own parameter field,
\ so the instruction laid there is the word's whole code.

\ 2DROP ( n1 n2 -- )  routine 00A0
CREATE 2DROP  00A00B0F , SMUDGE
\ 0! ( addr -- )  store 0 into the cell at addr; routine 00A1
CREATE 0!  00A10B0F , SMUDGE
\ 1+! ( addr -- )  add 1 to the cell at addr; routine 00A2
CREATE 1+!  00A20B0F , SMUDGE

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
