; TWICE.COM: loads the driver image at 6000h and again at 7000h, then
; far-calls 6000:01DEh, the RETF 8 of a routine, without its trap.
cpu 8086
org 100h
    mov word [overlay], 6000h
    mov word [overlay + 2], 6000h
    call load
    mov word [overlay], 7000h
    mov word [overlay + 2], 7000h
    call load
    push ax
    push ax
    push ax
    push ax
    call far [target]
    mov ax, 4C00h
    int 21h

load:
    mov bx, overlay
    mov dx, name
    mov ax, 4B03h
    int 21h
    jc .failed
    ret
.failed:
    mov ax, 4C05h
    int 21h

target  dw 01DEh, 6000h
overlay dw 0, 0
name    db 'CPT9000.DRV', 0
