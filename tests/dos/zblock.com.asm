; ZBLOCK.COM: frees its own block, writes the size word given in hexadecimal
; (default FFFFh) into its own, last, control block and asks for FF0Bh
; paragraphs. Exits with 0 if granted, else with the DOS error code.
cpu 8086
org 100h
    mov si, 81h                ; command tail
    xor dx, dx
    mov cx, 4
    mov di, 0FFFFh
.digit:
    lodsb
    cmp al, ' '
    je .digit
    sub al, '0'
    jb .parsed
    cmp al, 9
    jbe .add
    sub al, 'A' - '0' - 10
    cmp al, 15
    ja .parsed
.add:
    shl dx, 1
    shl dx, 1
    shl dx, 1
    shl dx, 1
    or dl, al
    mov di, dx
    loop .digit
.parsed:
    mov ah, 49h                ; ES is our PSP: free our own block
    int 21h
    mov ax, cs
    dec ax
    mov es, ax
    mov [es:3], di
    mov bx, 0FF0Bh
    mov ah, 48h
    int 21h
    jc .refused
    xor al, al
.refused:
    mov ah, 4Ch
    int 21h
