; MOUSEFN.COM: asks the mouse driver for a function it does not provide (AX=1234h).
cpu 8086
org 100h
    mov ax, 1234h
    int 33h
    mov ax, 4C00h
    int 21h
