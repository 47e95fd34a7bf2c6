\ The window-system functions: words bound by name at every start, each in
\ its library.

LIBRARY: USER32
API: CreateWindowExA     API: DefWindowProcA      API: DestroyWindow
API: DispatchMessageA    API: EnableMenuItem      API: EnableWindow
API: FindWindowA         API: GetFocus            API: GetMessageA
API: GetWindowTextA      API: IsDialogMessageA    API: LoadCursorA
API: LoadMenuA           API: MessageBoxA         API: PostQuitMessage
API: RegisterClassA      API: SendMessageA        API: SetFocus
API: SetForegroundWindow API: SetWindowTextA      API: SetWindowLongA
API: ShowWindow          API: TranslateMessage    API: PostMessageA
API: CreateAcceleratorTableA                      API: TranslateAcceleratorA

LIBRARY: GDI32
API: GetStockObject      API: SetBkMode

LIBRARY: COMDLG32
API: GetOpenFileNameA    API: CommDlgExtendedError

\ BIND-WINDOWS ( -- )  bind every word above in its library, USER32 first
\ (its load starts the window system); a function that is missing ends the
\ process at once
: BIND-WINDOWS  USER32 BIND  GDI32 BIND  COMDLG32 BIND ;
