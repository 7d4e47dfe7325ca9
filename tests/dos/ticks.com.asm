; TICKS.COM: hooks int 1Ch, then spins until the BIOS tick count at
; 0040:006C has moved on 18 ticks. A spin of 200000 instructions with
; interrupts off comes first: no tick may reach the hook in it. Prints the
; ticks the hook saw while interrupts were off and in all, then int 1Ah 00h
; (CX DX AL), 02h (CX DX), 04h (CX DX), DOS 2Ah (CX DX AL) and 2Ch (CX DX).
cpu 8086
org 100h
    mov ax, 351Ch
    int 21h
    mov [old1c], bx
    mov [old1c + 2], es
    mov dx, hook
    mov ax, 251Ch
    int 21h
    cli
    mov cx, 50000
.masked:
    nop
    nop
    loop .masked
    mov ax, [count]
    mov [masked], ax
    sti
    mov ax, 40h
    mov es, ax
    mov bx, [es:6Ch]
    add bx, 18
.spin:
    cmp bx, [es:6Ch]
    jne .spin
    mov ax, [masked]
    call put_hex4
    call put_space
    mov ax, [count]
    call put_hex4
    call put_space
    mov ah, 00h
    int 1Ah
    call three
    mov ah, 02h
    int 1Ah
    call two
    mov ah, 04h
    int 1Ah
    call two
    mov ah, 2Ah
    int 21h
    call three
    mov ah, 2Ch
    int 21h
    call two
    push ds                     ; the old vector back before leaving
    lds dx, [old1c]
    mov ax, 251Ch
    int 21h
    pop ds
    mov ax, 4C00h
    int 21h

hook:
    inc word [cs:count]
    jmp far [cs:old1c]

; Prints CX DX, then AL (three) or not (two).
three:
    push ax
    call two
    pop ax
    mov ah, al
    call put_hex2
    jmp put_space
two:
    mov ax, cx
    call put_hex4
    call put_space
    mov ax, dx
    call put_hex4
    jmp put_space

%include "print.inc"
count dw 0
masked dw 0
align 2
old1c dw 0, 0
