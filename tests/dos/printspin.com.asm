; PRINTSPIN.COM: prints a line, then loops for ever.
cpu 8086
org 100h
    mov ah, 09h
    mov dx, line
    int 21h
again:
    inc ax
    jmp again
line db "spinning", 13, 10, "$"
