\ Reads the HEX image named on the command line, checks it and writes it
\ back in place; the exit code is 0 for a device image, 1 for a refused one.
\   tarn --no-console editor-core.exe IMAGE.hex < cycle.fs
CMD-LINE HEX-OPEN DUP .
HEX-SAVE
0= BYE
