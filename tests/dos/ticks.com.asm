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
    call hex4
    call space
    mov ax, [count]
    call hex4
    call space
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
    ; the old vector back before leaving
    push ds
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
    call hex2
    jmp space
two:
    push dx
    mov ax, cx
    call hex4
    call space
    pop ax
    call hex4
space:
    mov dl, ' '
    mov ah, 02h
    int 21h
    ret

hex4:
    push ax
    call hex2
    pop ax
    mov ah, al
hex2:
    push cx
    push dx
    mov cl, 4
    mov al, ah
    shr al, cl
    call digit
    mov al, ah
    and al, 0Fh
    call digit
    pop dx
    pop cx
    ret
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
count dw 0
masked dw 0
align 2
old1c dw 0, 0
