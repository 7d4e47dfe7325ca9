; POLL.COM: waits for a key by polling only, as its command tail says, then
; prints the key's character and ends with exit code 0:
;   k  int 16h 01h, then 00h to take the key
;   d  int 21h 0Bh, then 08h
;   m  int 33h 03h until a button is down; prints "m"
;   t  int 16h 01h while watching the BIOS tick count (int 1Ah 00h): after
;      91 ticks (5 s) without a key it gives up, prints "t" and exits with 5
cpu 8086
org 100h
    mov al, [82h]
    cmp al, 'd'
    je .dos
    cmp al, 'm'
    je .mouse
    cmp al, 't'
    je .timed
.bios:
    mov ah, 01h
    int 16h
    jz .bios
    mov ah, 00h
    int 16h
    jmp .show
.dos:
    mov ah, 0Bh
    int 21h
    test al, al
    jz .dos
    mov ah, 08h
    int 21h
    jmp .show
.mouse:
    mov ax, 0003h
    int 33h
    test bx, bx
    jz .mouse
    mov al, 'm'
    jmp .show
.timed:
    mov ah, 00h
    int 1Ah
    mov [start], dx
.tick:
    mov ah, 01h
    int 16h
    jnz .bios
    mov ah, 00h
    int 1Ah
    sub dx, [start]
    cmp dx, 91
    jb .tick
    mov dl, 't'
    call put_char
    mov ax, 4C05h
    int 21h
.show:
    mov dl, al
    call put_char
    mov ax, 4C00h
    int 21h

%include "print.inc"
start dw 0
