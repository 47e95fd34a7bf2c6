\ The window-system functions: words bound by name at every start.

KERNEL32: LoadLibraryA

\ USER32
API: CreateWindowExA     API: DefWindowProcA      API: DispatchMessageA
API: EnableMenuItem      API: EnableWindow        API: FindWindowA
API: GetMessageA         API: GetWindowTextA      API: IsDialogMessageA
API: LoadCursorA         API: LoadMenuA           API: MessageBoxA
API: PostQuitMessage     API: RegisterClassA      API: SendMessageA
API: SetForegroundWindow API: SetWindowTextA      API: SetWindowLongA
API: ShowWindow          API: TranslateMessage
\ GDI32
API: GetStockObject      API: SetBkMode
\ COMDLG32
API: GetOpenFileNameA

\ BIND-WINDOWS ( -- )  bind every word above in its library; a function
\ that is missing ends the process at once
: BIND-WINDOWS
  " USER32" 1+ LoadLibraryA
  DUP ' CreateWindowExA (API:)     DUP ' DefWindowProcA (API:)
  DUP ' DispatchMessageA (API:)    DUP ' EnableMenuItem (API:)
  DUP ' EnableWindow (API:)        DUP ' FindWindowA (API:)
  DUP ' GetMessageA (API:)         DUP ' GetWindowTextA (API:)
  DUP ' IsDialogMessageA (API:)    DUP ' LoadCursorA (API:)
  DUP ' LoadMenuA (API:)           DUP ' MessageBoxA (API:)
  DUP ' PostQuitMessage (API:)     DUP ' RegisterClassA (API:)
  DUP ' SendMessageA (API:)        DUP ' SetForegroundWindow (API:)
  DUP ' SetWindowTextA (API:)      DUP ' SetWindowLongA (API:)
  DUP ' ShowWindow (API:)              ' TranslateMessage (API:)
  " GDI32" 1+ LoadLibraryA
  DUP ' GetStockObject (API:)          ' SetBkMode (API:)
  " COMDLG32" 1+ LoadLibraryA          ' GetOpenFileNameA (API:) ;
