; DIVIDE.COM: divides by zero.
cpu 8086
org 100h
    xor bx, bx
    mov ax, 10
    div bl
    mov ax, 4C00h
    int 21h
