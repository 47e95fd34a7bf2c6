\ A file that is no device image (a bad checksum) is refused with its
\ reason, and nothing can be saved: the file stays as it was.
ARG HEX-OPEN .
.REFUSAL CR
HEX-SAVE .
