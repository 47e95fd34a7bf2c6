\ KERNEL32's functions by name, in the case's folder: a folder made and
\ entered, a file made there by a relative name, copied (not over a file
\ that is there unless asked), moved (not onto one), found, a folder named
\ Prüfung-ä, a folder removed only once it is empty, texts compared, and
\ the answers that do not depend on the system: the size a buffer needs,
\ the separator a path ends in, the image's module, a console that is none.
KERNEL32: CreateDirectoryA    KERNEL32: RemoveDirectoryA  KERNEL32: SetCurrentDirectoryA
KERNEL32: GetCurrentDirectoryA KERNEL32: GetFileAttributesA KERNEL32: GetTempPathA
KERNEL32: CopyFileA  KERNEL32: MoveFileA  KERNEL32: DeleteFileA  KERNEL32: GetLastError
KERNEL32: FindFirstFileA  KERNEL32: FindNextFileA  KERNEL32: FindClose
KERNEL32: lstrlenA  KERNEL32: lstrcmpA  KERNEL32: lstrcmpiA  KERNEL32: lstrcpyA  KERNEL32: lstrcatA
KERNEL32: GetModuleHandleA  KERNEL32: GetEnvironmentVariableA  KERNEL32: WriteConsoleA
KERNEL32: GetStdHandle  KERNEL32: Sleep  KERNEL32: QueryPerformanceFrequency
0 VARIABLE BUF 316 ALLOT
0 VARIABLE UMLAUTS 12 ALLOT
: +B ( at c -- at' )  OVER C! 1+ ;
\ Prüfung-ä in UTF-8, NUL-terminated at UMLAUTS (typed input is 7-bit)
HEX UMLAUTS 50 +B 72 +B C3 +B BC +B 66 +B 75 +B 6E +B 67 +B 2D +B C3 +B A4 +B 0 +B DROP DECIMAL
\ .FOUND ( -- )  the name in the search record, and a blank
: .FOUND  BUF 44 + DUP lstrlenA TYPE SPACE ;
\ FOUND ( addr -- )  the names the pattern at addr + 1 finds, how the
\ search ended, and FindClose's answer twice
: FOUND  BUF SWAP 1+ FindFirstFileA  DUP -1 = IF DROP GetLastError . ;S THEN
  >R BEGIN .FOUND BUF R FindNextFileA 0= UNTIL GetLastError .
  R FindClose . R> FindClose . GetLastError . ;
\ HOW-MANY ( addr -- )  how many names the pattern at addr + 1 finds
: HOW-MANY  BUF SWAP 1+ FindFirstFileA >R 1 BEGIN BUF R FindNextFileA WHILE 1+ REPEAT
  . R> FindClose . ;
: COPY ( flag -- r )  " copy.txt" 1+ " made.txt" 1+ CopyFileA ;
: ONTO ( -- r )  " copy.txt" 1+ " made.txt" 1+ MoveFileA ;
: MOVE ( -- r )  " moved.txt" 1+ " copy.txt" 1+ MoveFileA ;
: ORDER  " co-op" 1+ " coop" 1+ lstrcmpA . " COOP" 1+ " coop" 1+ lstrcmpiA .
  " B" 1+ " a" 1+ lstrcmpA . " a" 1+ " A" 1+ lstrcmpA . ;
: JOINED  " Pruef" 1+ BUF lstrcpyA DROP  " ung" 1+ BUF lstrcatA BUF = .  BUF lstrlenA . ;
0 " sub" 1+ CreateDirectoryA .
0 " sub" 1+ CreateDirectoryA . GetLastError .
" sub" 1+ GetFileAttributesA 16 AND .
" sub" 1+ SetCurrentDirectoryA .
" made.txt" 4097 FILE . CONSTANT H
" made" 1+ 4 H WRITE . H CLOSE .
1 COPY . 1 COPY . GetLastError . 0 COPY .
ONTO . GetLastError .
MOVE . MOVE . GetLastError .
" mov*" FOUND
" *.txt" HOW-MANY
" *.none" FOUND
0 UMLAUTS CreateDirectoryA . UMLAUTS GetFileAttributesA 16 AND . UMLAUTS lstrlenA .
" Pr?fung-?" FOUND
" *" HOW-MANY
" .." 1+ SetCurrentDirectoryA .
" sub" 1+ RemoveDirectoryA . GetLastError .
" sub/made.txt" 1+ DeleteFileA . " sub/made.txt" 1+ DeleteFileA . GetLastError .
" nothing/here" 1+ GetFileAttributesA . GetLastError .
ORDER JOINED
0 0 GetCurrentDirectoryA BUF 300 GetCurrentDirectoryA - .
BUF 300 GetTempPathA BUF + 1- C@ DUP 47 = SWAP 92 = OR .
0 GetModuleHandleA . " kernel32" 1+ GetModuleHandleA " KERNEL32.DLL" 1+ GetModuleHandleA = .
" USER99" 1+ GetModuleHandleA . GetLastError .
13 BUF " TARN_NO_SUCH_VARIABLE" 1+ GetEnvironmentVariableA . GetLastError .
0 BUF 4 " text" 1+ -11 GetStdHandle WriteConsoleA . GetLastError .
BUF QueryPerformanceFrequency . BUF @ BUF CELL+ @ OR 0= 0= .
1 Sleep .
