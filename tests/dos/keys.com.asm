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
    mov ah, 02h
    int 21h
.read:
    mov ah, [fn]
    int 16h
    push ax
    call hex4
    mov dl, '/'
    mov ah, 02h
    int 21h
    mov ah, [fn]
    add ah, 2
    int 16h
    mov ah, al
    call hex2
    mov dl, ' '
    mov ah, 02h
    int 21h
    pop ax
    cmp al, 1Bh
    jne .next
    mov ax, 4C00h
    int 21h

; Prints AX, or AH, in hexadecimal.
hex4:
    push ax
    call hex2
    pop ax
    mov ah, al
hex2:
    mov cl, 4
    mov al, ah
    shr al, cl
    call digit
    mov al, ah
    and al, 0Fh
digit:
    push ax
    add al, '0'
    cmp al, '9'
    jbe .put
    add al, 7
.put:
    mov dl, al
    mov ah, 02h
    int 21h
    pop ax
    ret
fn db 0
