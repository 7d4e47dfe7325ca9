; NOCALL.COM: loads the driver, then far-calls an offset of its segment
; that holds no routine (0200h).
cpu 8086
org 100h
%include "cptdrv.inc"
    COM_KEEP_64K
    DRV_LOAD_QUIET
    mov ax, [drv_request + 4]
    mov [target + 2], ax
    call far [target]
    mov ax, 4C00h
    int 21h
target dw 0200h, 0
%include "cptdrv_host.inc"
