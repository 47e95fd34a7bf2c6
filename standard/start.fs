\ The start of the standard system: STANDARD both vocabularies, then each
\ argument of the command line included as a source file (a file may take
\ the arguments after it with ARG first); with none, the banner. Errors
\ come back to the prompt with STANDARD kept. The start word itself is a
\ word of FORTH, where the image's start slot is set.

FORTH DEFINITIONS

: START-STANDARD
  DECIMAL [COMPILE] STANDARD DEFINITIONS [COMPILE] [
  ARG DUP C@ IF
    BEGIN COUNT INCLUDED ARG DUP C@ 0= UNTIL DROP
  ELSE DROP CR ." Tarn Forth 1.0, standard" THEN
  SP! QUIT ;
