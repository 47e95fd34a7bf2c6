\ The input source: the line in TIB that ends at a 0 byte (the terminal's,
\ or a source file's), or a string being evaluated, TIB for
\ (SOURCE-LENGTH) characters. IN is the offset of the next character in
\ either. QUIT and every error give the input back to the terminal.

[LAYOUT] USER-SOURCE-ID     USER (SOURCE-ID)      \ 0 the terminal, -1 a string, else a file's
[LAYOUT] USER-SOURCE-LENGTH USER (SOURCE-LENGTH)  \ the characters of a string source

\ (TERMINAL) ( -- )  the terminal as the input source, its buffer the boot
\ table's, no CATCH frame left, names folded again: what QUIT starts from
: (TERMINAL)
  [LAYOUT] BOOT-TIB +ORIGIN @ TIB !  0 (SOURCE-ID) !  0 (HANDLER) !  0 (KEEP-CASE) ! ;

\ (DELIMITS?) ( char c -- f )  1 when char ends a word delimited by c: c
\ itself, or any control character when c is a blank
: (DELIMITS?)  2DUP = IF DROP DROP 1 ;S THEN  BL = SWAP BL < AND ;

\ (SKIP) ( end p c -- end p' )  p past the delimiters c before end
: (SKIP)
  >R BEGIN 2DUP > IF DUP C@ R (DELIMITS?) ELSE 0 THEN WHILE 1+ REPEAT R> DROP ;

\ (SCAN) ( end p c -- end p' )  p at the first delimiter c before end, or end
: (SCAN)
  >R BEGIN 2DUP > IF DUP C@ R (DELIMITS?) 0= ELSE 0 THEN WHILE 1+ REPEAT R> DROP ;

\ (STRING-WORD) ( c -- )  WORD in a string source: the next word delimited
\ by c, its delimiter taken too; at the end of the string the null word,
\ IN staying there
: (STRING-WORD)
  >R  TIB @ (SOURCE-LENGTH) @ +  TIB @ IN @ +  R (SKIP)      ( end start )
  2DUP > 0= IF
    DROP DROP R> DROP  1 HERE C!  0 HERE 1+ C!  BL HERE 2+ C!  ;S
  THEN
  SWAP OVER R> (SCAN)                                       ( start end stop )
  SWAP OVER > IF DUP 1+ ELSE DUP THEN  TIB @ - IN !         ( start stop )
  OVER - DUP HERE C!  HERE 1+ SWAP CMOVE  BL HERE COUNT + C! ;
