; READFILE.COM: prints the DOS version word, then opens CPT9000.DRV, seeks
; to the banner (MZ header, then image offset 0007h), reads its 77
; characters and writes them to standard output; exits 1 on any failure.
cpu 8086
org 100h
    mov ah, 30h
    int 21h
    mov [version], ax
    mov dx, name
    mov ax, 3D00h
    int 21h
    jc failed
    mov [handle], ax
    mov bx, ax
    xor cx, cx
    mov dx, 512 + 7
    mov ax, 4200h
    int 21h
    jc failed
    cmp ax, 512 + 7
    jne failed
    mov bx, [handle]
    mov cx, 77
    mov dx, buffer
    mov ah, 3Fh
    int 21h
    jc failed
    mov cx, ax
    mov bx, 1
    mov dx, buffer
    mov ah, 40h
    int 21h
    mov bx, [handle]
    mov ah, 3Eh
    int 21h
    jc failed
    mov ah, 3Eh                   ; a second close: invalid handle
    int 21h
    jnc failed
    mov al, [version]
    add al, '0'
    mov dl, al
    mov ah, 02h
    int 21h
    mov ax, 4C00h
    int 21h
failed:
    mov ax, 4C01h
    int 21h
name    db "C:\DRIVERS\cpt9000.drv", 0
align 2
version dw 0
handle  dw 0
buffer  times 80 db 0
