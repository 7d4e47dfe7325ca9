; PATCHRET.COM [6|H]: loads the driver and changes what follows move_to's
; INT F1h: with 6, RETF 4 becomes RETF 6 and an extra word is pushed, so SP
; comes back balanced only if that RETF is the one carried out; with H, a HLT
; takes its place, which the CPU then executes. Exits with 0 once the call
; has returned.
cpu 8086
org 100h
%include "cptdrv.inc"
    COM_KEEP_64K
    DRV_LOAD_QUIET
    les di, [drv_entries + SLOT_MOVE_TO * 4]
    add di, 2                          ; past INT F1h
    cmp byte [81h + 1], 'H'
    je .halt
    mov word [es:di + 1], 6
    mov [drv_sp_before], sp
    mov ax, 1234h
    push ax                            ; the word RETF 6 also removes
    mov ax, 100
    push ax
    mov ax, 200
    push ax
    call far [drv_entries + SLOT_MOVE_TO * 4]
    cmp sp, [drv_sp_before]
    je .done
    mov ax, 4C00h | EXIT_SP_UNBALANCED
    int 21h
.halt:
    mov byte [es:di], 0F4h
    DRVCALL SLOT_MOVE_TO, 100, 200
.done:
    mov ax, 4C00h
    int 21h
%include "cptdrv_host.inc"
