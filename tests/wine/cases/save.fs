: DOUBLED 2 * ;
21 DOUBLED . CR
SAVE saved.exe
