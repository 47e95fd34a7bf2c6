\ Reads the HEX image named on the command line, checks it and writes it
\ back in place. The exit code: 0 for an image written back, 1 for a refused
\ one, which is left untouched, 2 when the save failed (HEX-SAVE's error code
\ is printed), and then the file is as it was.
\   tarn --no-console editor-core.exe IMAGE.hex < cycle.fs
ARG HEX-OPEN DUP .
: EXIT-CODE ( flag -- n )  IF HEX-SAVE DUP . IF 2 ELSE 0 THEN ELSE 1 THEN ;
EXIT-CODE BYE
