; STARTAX.COM: prints AX as the program found it at its start: AL and AH
; FFh when its first and second arguments name a drive that is not there.
cpu 8086
org 100h
    call put_hex4
    mov ax, 4C00h
    int 21h

%include "print.inc"
