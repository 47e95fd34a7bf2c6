\ Messages, errors and the checks of the interpreter and compiler.

\ MESSAGE ( n -- )  message n and a blank; nothing for 0; 9 for 9 and above
\ (unsigned). The routine continues in threaded code: COUNT TYPE SPACE ;S,
\ laid down after it with the table of message addresses and the texts.
CODE MESSAGE
MESSAGE-TEXT Underflow
MESSAGE-TEXT Unbalanced
MESSAGE-TEXT Name missed
MESSAGE-TEXT Compile only
MESSAGE-TEXT Execute only
MESSAGE-TEXT Redefined
MESSAGE-TEXT Fence
MESSAGE-TEXT Declare vocabulary
MESSAGE-TEXT Error

\ (ERROR) ( -- )  how every report begins: inside a source file its name
\ and line, then the word at HERE, parsed last, and "? ". A HERE that a
\ value stored straight into DP left outside the dictionary's region is put
\ back first, and then no word is printed: what lies at HERE is no word of
\ this line. (A bad TIB is put back by QUIT.)
: (ERROR)  (WHERE) ?HERE IF HERE COUNT TYPE THEN ." ? " ;

\ ERROR ( n -- )  the word at HERE, "? ", message n; then QUIT with empty
\ stacks. With WARNING nonzero, (ABORT) instead; inside a CATCH, thrown.
: ERROR
  (CAUGHT?) IF (ERROR-CODE) (THROW) THEN
  WARNING @ IF (ABORT) THEN  (ERROR) MESSAGE  SP! QUIT ;NOEXIT

\ (FAULT) ( addr n -- )  the report of a fault the machine recovered from:
\ an error's, with the fault's text at addr in place of the message;
\ inside a CATCH, thrown
: (FAULT)
  (CAUGHT?) IF DROP (FAULT-CODE) (THROW) THEN
  (ERROR) TYPE SPACE  SP! QUIT ;NOEXIT

\ (REPORT) ( addr n -- )  an error that no word of the line caused: the
\ file and line, the text at addr and a blank; with WARNING nonzero,
\ (ABORT) instead; inside a CATCH, thrown
: (REPORT)
  (CAUGHT?) IF DROP (FAULT-CODE) (THROW) THEN
  WARNING @ IF (ABORT) THEN  (WHERE) TYPE SPACE  SP! QUIT ;NOEXIT

\ ?ERROR ( f n -- )  ERROR n when f is nonzero
: ?ERROR  SWAP IF ERROR THEN DROP ;

\ ?COMP ( -- )  error 4 unless compiling
: ?COMP  STATE @ 0= 4 ?ERROR ;

\ ?EXEC ( -- )  error 5 unless interpreting
: ?EXEC  STATE @ 5 ?ERROR ;

\ !CSP ( -- )  remember the data-stack position
: !CSP  SP@ CSP ! ;

\ ?CSP ( -- )  error 2 when the data stack has moved since !CSP
: ?CSP  SP@ CSP @ - 2 ?ERROR ;

\ ?PAIRS ( a b -- )  error 2 when the pairing code a is not b. The entry
\ must also lie above the position in CSP (set by : and CASE): a closing
\ word that meets no entry of its own fails before it writes anything.
\ A CASE entry is its code alone; the others are an address and a code.
: ?PAIRS
  ?COMP
  DUP 32 = 0= 2+                          ( a b cells-needed )
  SP@ CSP @ SWAP - 4 / 1- > 2 ?ERROR      \ cells above CSP, less the one just pushed
  - 2 ?ERROR ;

\ ?STACK ( -- )  error 1 when more items were taken than the stack held
: ?STACK  SP@ S0 @ SWAP U< 1 ?ERROR ;

\ ?WORD ( -- )  error 3 when the word at HERE is the end of the line
: ?WORD  HERE W@ 2 U< 3 ?ERROR ;
