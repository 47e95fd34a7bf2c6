2 3 + . CR
-7 2 / . -7 2 MOD . CR
: SQ DUP * ; 12 SQ . 65535 SQ U. CR
HEX FF 10 * . DECIMAL CR
1 2 3 ROT . . . CR
