; ALIASCALL.COM: loads the driver, then far-calls the offset of its segment
; that holds no routine (0200h) by another segment:offset of the same address:
; one paragraph below, at 0210h.
cpu 8086
org 100h
%include "cptdrv.inc"
    COM_KEEP_64K
    DRV_LOAD_QUIET
    mov ax, [drv_request + 4]
    dec ax
    mov [target + 2], ax
    call far [target]
    mov ax, 4C00h
    int 21h
target dw 0210h, 0
%include "cptdrv_host.inc"
