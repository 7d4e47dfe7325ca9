; KEYS.COM: reads keys through int 16h until Esc and prints each as the
; word the BIOS returned and the shift flags then: "1E61/00 ". With "x" as
; its command tail it reads with 10h (the enhanced keyboard), else with 00h.
; Before each read it peeks (01h/11h) and prints "-" when nothing waits.
cpu 8086
org 100h
    mov byte [fn], 00h
    cmp byte [82h], 'x'
    jne .next
    mov byte [fn], 10h
.next:
    mov ah, [fn]
    inc ah
    int 16h
    jnz .read
    mov dl, '-'
    call put_char
.read:
    mov ah, [fn]
    int 16h
    call put_hex4
    mov bx, ax
    mov dl, '/'
    call put_char
    mov ah, [fn]
    add ah, 2
    int 16h
    mov ah, al
    call put_hex2
    call put_space
    cmp bl, 1Bh
    jne .next
    mov ax, 4C00h
    int 21h

%include "print.inc"
fn db 0
