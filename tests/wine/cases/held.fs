\ More output than the buffer of standard output holds (64 KiB), then BYE:
\ every byte is written out before the process ends.
: LOTS  20000 0 DO I . LOOP ;
LOTS CR
7 BYE
