\ tarn-keys: the unit address and the key slots of device images from the
\ command line, one command a run, for scripts and production lines. It
\ works on the editor's core words: the same reading, the same texts, the
\ same check of a field and the same safe save as the window.
\
\   tarn-keys show FILE | set-ua FILE UA | set-key FILE SLOT KEY
\           | clear-key FILE SLOT | --help | -h | --version
\
\ Results go to standard output, messages to standard error; the exit code
\ says how it went (docs/tarn-keys.md).

HEX

\ The exit codes.
0 CONSTANT DONE         \ the command did what it says
1 CONSTANT UNUSABLE     \ the file cannot be opened, is empty or is refused
2 CONSTANT MISUSED      \ a wrong command or argument, UA, key or slot
3 CONSTANT UNWRITTEN    \ the save failed; the file is as it was
4 CONSTANT BUSY         \ another program kept the file all the time it was waited for
5 CONSTANT UNSHOWN      \ standard output could not be written

KERNEL32: FlushFileBuffers

\ NL ( -- )  end a line of standard output
: NL  0A EMIT ;

\ .BOX ( -- )  the text in BOX as a line of standard error
: .BOX  LF 1 +BOX  BOX #BOX @ STD_ERROR_HANDLE GetStdHandle WRITE DROP ;

\ NTH-ARG ( n -- addr )  argument n of the command line (0: the command) at
\ PAD, as ARG leaves it; the next use of PAD or HERE overwrites it, so it is
\ fetched again where it is needed
: NTH-ARG  ARG# !  ARG ;

\ GIVEN? ( n -- f )  argument n is there and not empty: its first character
\ is no NUL (the count byte of an argument of 256 characters or more wraps)
: GIVEN?  NTH-ARG 1+ C@ 0= 0= ;

\ SAME? ( addr1 addr2 -- f )  the NUL-terminated texts after the count bytes
\ at addr1 and addr2 are equal
: SAME?
  BEGIN
    1+ SWAP 1+  OVER C@ OVER C@                        ( a2 a1 c2 c1 )
    OVER = 0= IF 2DROP DROP 0 ;S THEN
    0= IF 2DROP 1 ;S THEN
  AGAIN ;

\ USAGE ( -- )  how the tool is used, on standard output
: USAGE
  ." usage: tarn-keys COMMAND FILE [ARGUMENTS]" NL NL
  ." The unit address (UA) and the 16 key slots of a Tarn-5100 device image," NL
  ." a Microchip Intel HEX file, shown and changed as the editor does it." NL NL
  ."   show FILE             the UA, then each slot 0-F: its key or off" NL
  ."   set-ua FILE UA        set the UA: 8 hexadecimal digits" NL
  ."   set-key FILE SLOT KEY set the key of slot SLOT (0-F), which is then on:" NL
  ."                         64 hexadecimal digits, spaces allowed between bytes" NL
  ."   clear-key FILE SLOT   switch slot SLOT off: 32 zero key bytes" NL
  ."   --help, -h            this text" NL
  ."   --version             the version" NL NL
  ." Digits are 0-9 and A-F, upper case. A key text shows key byte p XOR 3 as" NL
  ." its pair p: each group of eight digits is the little-endian 32-bit value" NL
  ." of four key bytes. A changed file is replaced whole, once all of it is" NL
  ." written; a command that fails leaves it as it was." NL NL
  ." Exit codes: 0 done; 1 the file cannot be opened or is no Tarn-5100 image;" NL
  ." 2 a wrong command, argument, UA, key or slot; 3 the file could not be" NL
  ." written; 4 another program kept the file for 10 seconds (a change waits" NL
  ." for the one before it to finish); 5 standard output could not be written." NL ;

\ MISUSE ( addr -- )  tell on standard error what is wrong with the command
\ line (the counted text at addr, the command after it) and where to look
: MISUSE
  " tarn-keys: " BOX! COUNT +BOX  0 NTH-ARG 1+ +NAME
  +LINE " Try: tarn-keys --help" COUNT +BOX .BOX ;

\ ARGS? ( n addr -- f )  the command has n arguments after it, none of them
\ empty, and no more; else the usage line at addr (a counted text) goes to
\ standard error and f is 0
: ARGS?
  >R  DUP 1+ GIVEN? 0=                                 ( n f )
  SWAP 1+ 1 DO I GIVEN? AND LOOP
  DUP 0= IF
    " tarn-keys: wrong number of arguments" BOX! +LINE
    " usage: tarn-keys " COUNT +BOX  R COUNT +BOX .BOX
  THEN R> DROP ;

\ WRONG ( addr -- )  start the message of a field that fails its check, as
\ the window says it, and name the field (the counted text at addr)
: WRONG  INCORRECT BOX! +LINE  COUNT +BOX ;

\ QUOTED ( n -- )  append argument n in quotes and a colon
: QUOTED  "  '" COUNT +BOX  NTH-ARG 1+ +NAME  " ': " COUNT +BOX ;

\ SLOT-ARG ( -- s 1 | 0 )  argument 2 as a slot number: one digit 0-F
: SLOT-ARG  2 NTH-ARG 1+ DUP 1+ C@ IF DROP 0 ;S THEN  C@ 10 DIGIT ;

\ SLOT? ( -- f )  argument 2 is a slot; else that is told
: SLOT?
  SLOT-ARG DUP IF SWAP DROP ;S THEN
  " Slot" WRONG 2 QUOTED  " not one digit 0-F" COUNT +BOX .BOX ;

\ DIGITS ( n -- count )  argument n compacted at HERE as the text of a field
\ is (FALL): the digits kept, which then lie at HERE; 0 for an invalid text
\ (FELL tells why), -1 for one longer than PATH takes
: DIGITS
  NTH-ARG 1+ DUP ZLEN DUP /PATH < 0= IF 2DROP -1 ;S THEN
  >R HERE R CMOVE  R> FALL ;

\ +FAULT ( count n -- )  why the text that DIGITS gave count for is no text of
\ n digits, as the window says it
: +FAULT
  OVER 0< IF 2DROP " too long" COUNT +BOX ;S THEN  +WHY ;

\ UA? ( -- f )  argument 2 is a UA text; else that is told
: UA?
  2 DIGITS DUP 8 = IF DROP 1 ;S THEN
  " UA" WRONG 2 QUOTED  8 +FAULT .BOX 0 ;

\ KEY? ( -- f )  argument 3 is a key text; else that is told
: KEY?
  3 DIGITS DUP 40 = IF DROP 1 ;S THEN
  " Key " WRONG 2 NTH-ARG 1+ +NAME 3 QUOTED  40 +FAULT .BOX 0 ;

\ OPENED ( flag 0 | err -- 0 | n )  the outcome of reading the image named by
\ argument 1: 0 for an image to work on; else the exit code, once standard
\ error has told why not: in use, the system's reason, or the reader's
: OPENED
  -DUP IF
    DUP ERROR_SHARING_VIOLATION = IF
      DROP 1 NTH-ARG 1+ (IN-USE)  " Nothing was changed; try again once it is done." COUNT +BOX
      .BOX BUSY ;S
    THEN
    " Cannot open " 1 NTH-ARG 1+ (CANNOT) .BOX UNUSABLE ;S
  THEN                                                 ( flag )
  IF 0 ;S THEN
  NOT-5100 BOX! +LINE  PATH +NAME  " : " COUNT +BOX
  fSize @ IF REFUSAL ELSE " empty file" THEN COUNT +BOX .BOX UNUSABLE ;

\ OPENED? ( -- 0 | n )  the image named by argument 1 read for editing and
\ locked until it is saved; else the exit code, once it is told why not
: OPENED?  1 NTH-ARG (HEX-OPEN) OPENED ;

\ SAVED ( -- n )  the image written back to its file with the safe save: the
\ exit code, after telling why the file could not be written
: SAVED
  HEX-SAVE -DUP 0= IF DONE ;S THEN
  (UNWRITTEN) .BOX UNWRITTEN ;

\ .SLOT ( s -- )  the line of slot s: its digit and its key text, or off
: .SLOT
  DUP 0 <# # #> TYPE SPACE
  >KEY-TEXT IF HKEY 40 TYPE ELSE ." off" THEN NL ;

\ The commands, each ( -- n ) with its exit code. Each checks all of its
\ arguments before it opens the file, and reads them again after: the read
\ of the file goes over PAD and HERE.

\ SHOW-KEYS ( -- n )  show FILE: "UA" and its text, then a line per slot
: SHOW-KEYS
  1 " show FILE" ARGS? 0= IF MISUSED ;S THEN
  1 NTH-ARG HEX-VIEW OPENED -DUP IF ;S THEN
  ." UA " HERE >UA-TEXT HERE 8 TYPE NL
  10 0 DO I .SLOT LOOP
  DONE ;

\ SET-UA ( -- n )  set-ua FILE UA
: SET-UA
  2 " set-ua FILE UA" ARGS? 0= IF MISUSED ;S THEN
  UA? 0= IF MISUSED ;S THEN
  OPENED? -DUP IF ;S THEN
  UA? DROP HERE UA-TEXT>  SAVED ;

\ SET-KEY ( -- n )  set-key FILE SLOT KEY; a key of 64 zeros switches the
\ slot off, as in the window
: SET-KEY
  3 " set-key FILE SLOT KEY" ARGS? 0= IF MISUSED ;S THEN
  SLOT? 0= IF MISUSED ;S THEN
  KEY? 0= IF MISUSED ;S THEN
  OPENED? -DUP IF ;S THEN
  SLOT-ARG DROP  KEY? DROP HERE SWAP KEY-TEXT>  SAVED ;

\ CLEAR-KEY ( -- n )  clear-key FILE SLOT: the text of a switched-off slot
: CLEAR-KEY
  2 " clear-key FILE SLOT" ARGS? 0= IF MISUSED ;S THEN
  SLOT? 0= IF MISUSED ;S THEN
  OPENED? -DUP IF ;S THEN
  ZKEY SLOT-ARG DROP KEY-TEXT>  SAVED ;

\ RUN ( -- n )  the command that argument 0 names, and its exit code
: RUN
  0 GIVEN? 0= IF USAGE MISUSED ;S THEN
  0 NTH-ARG " --help" SAME? IF USAGE DONE ;S THEN
  0 NTH-ARG " -h" SAME? IF USAGE DONE ;S THEN
  0 NTH-ARG " --version" SAME? IF ." tarn-keys " VERSION COUNT TYPE NL DONE ;S THEN
  0 NTH-ARG " show" SAME? IF SHOW-KEYS ;S THEN
  0 NTH-ARG " set-ua" SAME? IF SET-UA ;S THEN
  0 NTH-ARG " set-key" SAME? IF SET-KEY ;S THEN
  0 NTH-ARG " clear-key" SAME? IF CLEAR-KEY ;S THEN
  " unknown command " MISUSE MISUSED ;

\ DELIVERED ( n -- n' )  the exit code n, once what went to standard output
\ is out; UNSHOWN, after one line on standard error, when it could not be
\ written (a full disk, a closed pipe), so that a script never takes lost
\ output for success
: DELIVERED
  STD_OUTPUT_HANDLE GetStdHandle FlushFileBuffers IF ;S THEN
  GetLastError " tarn-keys: cannot write standard output: " BOX! +REASON .BOX
  DUP 0= IF DROP UNSHOWN THEN ;

\ KEYS-MAIN ( -- )  the start word: the conversions need BASE 16
: KEYS-MAIN  HEX RUN DELIVERED BYE ;

DECIMAL
