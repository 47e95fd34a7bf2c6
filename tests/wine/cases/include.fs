GREET
INCLUDE lib/a.fs
7 SQ .
INCLUDE lib/bad.fs
DEPTH .
INCLUDE nofile.fs
0 BYE
