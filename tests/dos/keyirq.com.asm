; KEYIRQ.COM: hooks the keyboard's interrupt (int 09h) with a handler that
; keeps each byte it reads from port 60h and chains to the BIOS's, then reads
; keys through int 16h 00h until Esc, printing each key word; then prints the
; bytes its handler saw, and unhooks it.
cpu 8086
org 100h
    mov ax, 3509h
    int 21h
    mov [old9], bx
    mov [old9 + 2], es
    mov ax, 2509h
    mov dx, handler
    int 21h
.key:
    mov ah, 00h
    int 16h
    call put_hex4
    call put_space
    cmp al, 1Bh
    jne .key
    mov si, seen
    mov cx, [count]
.byte:
    lodsb
    mov ah, al
    call put_hex2
    loop .byte
    push ds
    lds dx, [old9]
    mov ax, 2509h
    int 21h
    pop ds
    mov ax, 4C00h
    int 21h

handler:
    push ax
    push bx
    in al, 60h
    mov bx, [cs:count]
    cmp bx, 32
    jae .full
    mov [cs:seen + bx], al
    inc word [cs:count]
.full:
    pop bx
    pop ax
    pushf
    call far [cs:old9]
    iret

%include "print.inc"
old9 dd 0
count dw 0
seen times 32 db 0
