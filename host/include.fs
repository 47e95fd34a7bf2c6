\ Source files: INCLUDE, and the files named on the command line.
\
\ A file's lines are interpreted as typed lines are, without echo and
\ without " Ok"; a line ends at LF, CR LF or the end of the file, and its
\ tabs and other control characters are blanks. Files nest; an error in one
\ names the file and line ((WHERE) in every report) and closes them all
\ (CLOSE-SOURCES in QUIT).

CODE OPEN-SOURCE    ( addr n -- why n' )  \ n' 0: open, its lines next; else the reason
CODE SOURCE-LINE    ( -- 1 | 0 | why n -1 )  \ a line in TIB; the end; a line too long
CODE (WHERE)        ( -- )  \ "FILE:LINE: " of the innermost file being included
CODE CLOSE-SOURCES  ( -- )  \ every file closed; TIB and IN as before the first
CODE (SOURCE-DEPTH)      ( -- n )  \ how many files are being included
CODE (CLOSE-SOURCES-TO)  ( n -- )  \ the files above depth n closed, as CLOSE-SOURCES

\ INCLUDED ( addr n -- )  interpret the file named by the n characters at
\ addr; a relative name is looked for beside the including file first.
\ The source's id is its line buffer while it is read. A line that read
\ the file on to its end itself (REFILL) leaves TIB elsewhere: that ends it.
: INCLUDED
  OPEN-SOURCE -DUP IF (FAULT) THEN DROP
  (SOURCE-ID) @ >R
  BEGIN
    SOURCE-LINE DUP 0< IF DROP (REPORT) THEN
    DUP IF DROP TIB @ (SOURCE-ID) ! INTERPRET TIB @ (SOURCE-ID) @ = THEN
  0= UNTIL
  R> (SOURCE-ID) ! ;

\ INCLUDE ( -- )  INCLUDE name: interpret the file of that name
: INCLUDE  BL WORD ?WORD HERE COUNT INCLUDED ;

\ INCLUDE-ARGS ( -- )  the start word of the interactive system: each
\ argument of the command line, in turn, included as a source file (a file
\ may take the arguments after it with ARG first). With any, the prompt
\ follows without the banner.
: INCLUDE-ARGS
  ARG DUP C@ IF
    DECIMAL [COMPILE] FORTH DEFINITIONS [COMPILE] [
    BEGIN COUNT INCLUDED ARG DUP C@ 0= UNTIL DROP
    SP! QUIT
  THEN DROP ;
