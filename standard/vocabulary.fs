\ The STANDARD vocabulary: the words of Forth 2012 with the standard's
\ meanings, beside the system's own. Its chain runs on into FORTH, so that
\ every word it does not redefine is the system's; its searches fold case
\ and its numbers take the standard's prefixes. Everything after this file
\ is defined into it.

VOCABULARY STANDARD IMMEDIATE
STANDARD CONTEXT @ (FOLDING) !
STANDARD DEFINITIONS
