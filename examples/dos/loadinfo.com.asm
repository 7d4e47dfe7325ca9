; LOADINFO.COM [MARKER]: loads CPT9000.DRV as an overlay, performs the load
; handshake with the host marker given in hexadecimal (default A55B) and
; prints what the driver put into the DriverRequest, and its result.
cpu 8086
org 100h
%include "cptdrv.inc"

start:
    COM_KEEP_64K
    call parse_marker
    call drv_load

    mov dx, msg_kind
    call print_text
    mov ax, [drv_request + 0]
    call print_hex16
    mov dx, msg_table
    call print_text
    mov ax, [drv_request + 4]
    call print_hex16
    mov dl, ':'
    mov ah, 02h
    int 21h
    mov ax, [drv_request + 2]
    call print_hex16
    mov dx, msg_marker
    call print_text
    mov ax, [drv_request + 6]
    call print_hex16
    mov dx, msg_capability
    call print_text
    mov ax, [drv_request + 8]
    call print_hex16
    mov dx, msg_result
    call print_text
    mov ax, [drv_size]
    call print_hex16
    call print_newline
    mov ax, 4C00h
    int 21h

; parse_marker: up to four hex digits from the command tail into drv_marker.
parse_marker:
    mov si, 81h
    mov cl, [80h]
    xor ch, ch
    xor bx, bx                    ; value
    xor di, di                    ; digits seen
.next:
    jcxz .done
    lodsb
    dec cx
    cmp al, ' '
    je .next
    cmp al, '0'
    jb .done
    cmp al, '9'
    jbe .digit
    and al, 0DFh                  ; upper case
    cmp al, 'A'
    jb .done
    cmp al, 'F'
    ja .done
    sub al, 'A' - '0' - 10
.digit:
    sub al, '0'
    push cx
    mov cl, 4
    shl bx, cl
    pop cx
    or bl, al
    inc di
    jmp .next
.done:
    test di, di
    jz .keep
    mov [drv_marker], bx
.keep:
    ret

msg_kind       db "kind=$"
msg_table      db " table=$"
msg_marker     db " marker=$"
msg_capability db " capability=$"
msg_result     db " result=$"

%include "cptdrv_host.inc"
