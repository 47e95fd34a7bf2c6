\ The kernel's primitives: each parameter field holds one machine instruction,
\ the routine of the same name in the routine table (vm/routines.h).

\ The null word: the name is the single character 0, the routine that of ;S.
\ INTERPRET meets it at the 0 byte that ends every input line, and returns.
NULL-WORD IMMEDIATE

\ Inner interpreter
CODE NOOP       ( -- )
CODE ;S         ( -- )  \ leave the definition: IP from the return stack
CODE EXECUTE    ( cfa -- )
CODE CALL       ( xn .. x1 addr -- r )  \ a native function under stdcall
CODE LIT        ( -- n )  \ the cell that follows in threaded code
CODE BRANCH     ( -- )  \ by the offset in the next cell
CODE 0BRANCH    ( f -- )  \ branch when f is 0
CODE (LOOP)     ( -- )
CODE (+LOOP)    ( n -- )
CODE (OF)       ( sel n -- sel ) \ or ( sel n -- )
CODE (DO)       ( limit start -- )
CODE I          ( -- n )  \ index of the innermost loop
CODE J          ( -- n )  \ index of the next outer loop
CODE LEAVE      ( -- )  \ end the loop at its next test

\ The standard's loops, beside the model's: they end when the index crosses
\ from limit - 1 to limit (either way for +LOOP), and ?DO skips a loop
\ whose limit and start are equal. The return stack holds the index over
\ the limit as (DO) leaves them, so that I and J serve both.
CODE (?DO)         ( limit start -- )  \ by the offset in the next cell when equal
CODE (CROSS-LOOP)  ( -- )
CODE (CROSS+LOOP)  ( n -- )
CODE (UNLOOP)      ( -- )  \ R: ( limit index -- )

\ Stack pointers, for CATCH and THROW
CODE (SP!)      ( addr -- )  \ the data stack as it was when SP@ gave addr
CODE (RP!)      ( addr -- )  \ the return stack pointer

\ Stack
CODE DUP        ( n -- n n )
CODE -DUP       ( n -- n n ) \ or ( 0 -- 0 )
CODE DROP       ( n -- )
CODE OVER       ( n1 n2 -- n1 n2 n1 )
CODE SWAP       ( n1 n2 -- n2 n1 )
CODE ROT        ( n1 n2 n3 -- n2 n3 n1 )
CODE 2DUP       ( n1 n2 -- n1 n2 n1 n2 )
CODE >R         ( n -- ) \ R: ( -- n )
CODE R>         ( -- n ) \ R: ( n -- )
CODE R          ( -- n )  \ copy of the top of the return stack
CODE SP@        ( -- addr )  \ TOS stored first: addr is where it now lies
CODE SP!        ( ... -- )  \ empty the data stack
CODE RP@        ( -- addr )
CODE RP!        ( -- )  \ empty the return stack

\ Memory
CODE @          ( addr -- n )
CODE W@         ( addr -- u )
CODE C@         ( addr -- c )
CODE !          ( n addr -- )
CODE W!         ( n addr -- )
CODE C!         ( n addr -- )
CODE 2@         ( addr -- lo hi )  \ the high cell lies at addr
CODE 2!         ( lo hi addr -- )
CODE +!         ( n addr -- )
CODE TOGGLE     ( addr b -- )  \ the byte at addr XOR b

\ Arithmetic and logic
CODE +          ( n1 n2 -- n3 )
CODE -          ( n1 n2 -- n3 )
CODE MINUS      ( n -- -n )
CODE +-         ( n1 n2 -- n3 )  \ -n1 when n2 is negative
CODE ABS        ( n -- u )
CODE 1+         ( n -- n+1 )
CODE 2+         ( n -- n+2 )
CODE CELL+      ( n -- n+4 )
CODE 1-         ( n -- n-1 )
CODE 2-         ( n -- n-2 )
CODE CELL-      ( n -- n-4 )
CODE OR         ( n1 n2 -- n3 )
CODE AND        ( n1 n2 -- n3 )
CODE XOR        ( n1 n2 -- n3 )
CODE D+         ( d1 d2 -- d3 )
CODE DMINUS     ( d -- -d )
CODE D+-        ( d n -- d' )
CODE DABS       ( d -- ud )
CODE *          ( n1 n2 -- n3 )
CODE M*         ( n1 n2 -- d )
CODE U*         ( u1 u2 -- ud )
CODE /          ( n1 n2 -- q )  \ truncated toward zero
CODE MOD        ( n1 n2 -- r )  \ sign of n1
CODE /MOD       ( n1 n2 -- r q )
CODE M/         ( d n -- r q )
CODE U/         ( ud u -- ur uq )
CODE */         ( n1 n2 n3 -- q )  \ 64-bit product
CODE */MOD      ( n1 n2 n3 -- r q )
CODE S->D       ( n -- d )

\ Constants
CODE BL         ( -- 32 )
CODE CELL       ( -- 4 )
CODE 0          ( -- 0 )
CODE 1          ( -- 1 )
CODE 2          ( -- 2 )
CODE 3          ( -- 3 )
CODE C/L        ( -- 128 )  \ the most characters QUERY reads

\ Comparison
CODE <          ( n1 n2 -- f )
CODE >          ( n1 n2 -- f )
CODE U<         ( u1 u2 -- f )
CODE =          ( n1 n2 -- f )
CODE 0=         ( n -- f )
CODE 0<         ( n -- f )
CODE MIN        ( n1 n2 -- n3 )
CODE MAX        ( n1 n2 -- n3 )

\ Byte blocks, text and the dictionary
CODE COUNT      ( addr -- addr+1 n )
CODE FILL       ( addr n c -- )  \ nothing for n <= 0
CODE ERASE      ( addr n -- )
CODE BLANKS     ( addr n -- )
CODE CMOVE      ( from to n -- )  \ whole cells upward, then bytes
CODE -TRAILING  ( addr n -- addr n' )
CODE ENCLOSE    ( addr c -- addr n1 n2 n3 )
CODE DIGIT      ( c base -- n 1 ) \ or ( c base -- 0 )
CODE (FIND)     ( addr nfa -- pfa b 1 ) \ or ( addr nfa -- 0 )
CODE TRAVERSE   ( addr1 n -- addr2 )
CODE +ORIGIN    ( n -- addr )
