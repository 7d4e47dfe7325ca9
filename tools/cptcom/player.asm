; The player of the programs cptcom writes: loads the driver, then carries
; out a stream of calls and print operations that cptcom encodes from a
; cptdraw script, printing each result line as cptdraw does.
;
; One image serves both forms of program. In a .COM the stream follows the
; image in memory. In an MZ .EXE (whose header sets CS and SS to the PSP, so
; the image runs at the same offsets as a .COM) the stream follows the load
; image in the file, and the player reads it from its own file through DOS,
; a buffer at a time, so a program may hold any number of calls.
;
; The stream, a byte opcode and its operands (words little-endian):
;   OP_END                      exit 0
;   OP_LOAD marker:w            load (first time) or handshake again; the
;                               result goes to result word 0 and the
;                               DriverRequest's five words to result bytes 4..13
;   OP_CALL slot:b items:b ...  far-call a slot; each item pushes, in order:
;       ARG_WORD w              the word
;       ARG_OUT n:b             DS and the offset of n zeroed result bytes (from 4)
;       ARG_DATA n:w bytes      DS and the offset of a copy of the bytes
;                               AX and DX after the call are result words 0 and 2
;   OP_TEXT n:b bytes           print the bytes
;   OP_DEC16 at:b               print the result word at `at`, unsigned decimal
;   OP_DEC8 at:b                print the result byte at `at`, unsigned decimal
;   OP_HEX16 at:b               print the result word at `at`, four hex digits
;
; cptcom reads the layout fields below (from byte 2 of the image) and patches
; the first two. Keep the two in step: tools/cptcom/player_layout.h.
cpu 8086
org 100h
%include "cptdrv.inc"

OP_END          equ 0
OP_LOAD         equ 1
OP_CALL         equ 2
OP_TEXT         equ 3
OP_DEC16        equ 4
OP_DEC8         equ 5
OP_HEX16        equ 6
OP_COUNT        equ 7

ARG_WORD        equ 0
ARG_OUT         equ 1
ARG_DATA        equ 2

READ_BYTES      equ 4096            ; one read of the stream from the file
BLOB_LIMIT      equ 0F800h          ; call data stays below; the stack is above
RESULT_BYTES    equ 20              ; AX, DX, then out-values or the DriverRequest
RESULT_OUTS     equ 4
EXIT_BAD_STREAM equ 6
ENV_SEGMENT     equ 2Ch             ; in the PSP

    jmp short start
layout:
stream_offset   dd 0                ; patched: the stream's file offset (EXE), 0 in a .COM
stream_end      dw 0                ; patched: where the stream ends in memory (.COM)
                dw stream_buffer    ; where the stream (.COM) or its buffer (EXE) starts
                dw READ_BYTES
                dw BLOB_LIMIT
                db "CPTPLAY1"       ; the layout's version

start:
    COM_KEEP_64K
    mov ax, [stream_offset]
    or ax, [stream_offset + 2]
    jnz .from_file
    mov word [buffer_next], stream_buffer
    mov ax, [stream_end]
    mov [buffer_end], ax
    mov [blob_base], ax
    jmp next_op
.from_file:
    call open_own_file
    mov word [buffer_next], stream_buffer
    mov word [buffer_end], stream_buffer
    mov word [blob_base], stream_buffer + READ_BYTES
    ; fall through

next_op:
    call next_byte
    cmp al, OP_COUNT
    jae bad_stream
    xor ah, ah
    shl ax, 1
    mov bx, ax
    jmp [op_table + bx]

op_table:
    dw op_end, op_load, op_call, op_text, op_dec16, op_dec8, op_hex16

op_end:
    mov bx, [stream_handle]
    test bx, bx
    jz .exit
    mov ah, 3Eh
    int 21h
.exit:
    mov ax, 4C00h
    int 21h

op_load:
    call next_word
    mov [drv_marker], ax
    cmp byte [loaded], 0
    jne .again
    mov byte [loaded], 1
    call drv_load
    jmp .report
.again:
    call drv_handshake
.report:
    push ds                         ; the handshake leaves ES at the EntryTable
    pop es
    mov ax, [drv_size]
    mov [result], ax
    mov si, drv_request
    mov di, result + RESULT_OUTS
    mov cx, 5
    rep movsw
    jmp next_op

op_call:
    call next_byte
    mov [call_slot], al
    call next_byte
    mov [call_items], al
    mov di, result
    mov cx, RESULT_BYTES / 2
    xor ax, ax
    rep stosw
    mov word [out_next], result + RESULT_OUTS
    mov ax, [blob_base]
    mov [blob_next], ax
    mov [drv_sp_before], sp
    ; Each item pushes its words at once; the routines below leave the stack as they find it.
.item:
    cmp byte [call_items], 0
    je .call
    dec byte [call_items]
    call next_byte
    cmp al, ARG_WORD
    je .word
    cmp al, ARG_OUT
    je .out
    cmp al, ARG_DATA
    jne bad_stream
    call next_word
    mov cx, ax
    mov di, [blob_next]
    mov ax, BLOB_LIMIT
    sub ax, di
    cmp cx, ax
    ja bad_stream
    push ds
    push di
    call read_block
    mov [blob_next], di
    jmp .item
.word:
    call next_word
    push ax
    jmp .item
.out:
    call next_byte
    xor ah, ah
    mov di, [out_next]
    add ax, di
    cmp ax, result + RESULT_BYTES
    ja bad_stream
    mov [out_next], ax
    push ds
    push di
    jmp .item
.call:
    mov al, [call_slot]
    cmp al, SLOT_READ_ROWS + 1      ; the last slot
    jae bad_stream
    xor ah, ah
    shl ax, 1
    shl ax, 1
    mov di, ax
    ; An entry finds AX to DX zero, as cptdraw's host calls it, so that what it
    ; leaves in a register it does not set is the same both ways.
    xor ax, ax
    xor bx, bx
    xor cx, cx
    xor dx, dx
    call far [drv_entries + di]
    cmp sp, [drv_sp_before]
    je .balanced
    mov al, [call_slot]
    mov [drv_bad_slot], al
    jmp drv_sp_unbalanced
.balanced:
    push ds                         ; an entry need not keep ES
    pop es
    mov [result], ax
    mov [result + 2], dx
    jmp next_op

op_text:
    call next_byte
    xor ah, ah
    mov cx, ax
    push cx
    mov di, text_buffer
    call read_block
    pop cx
    mov dx, text_buffer
    mov bx, 1                       ; standard output
    mov ah, 40h
    int 21h
    jmp next_op

op_dec16:
    call result_at
    mov ax, [bx]
    call print_dec
    jmp next_op

op_dec8:
    call result_at
    mov al, [bx]
    xor ah, ah
    call print_dec
    jmp next_op

op_hex16:
    call result_at
    mov ax, [bx]
    call print_hex16
    jmp next_op

; result_at: BX = the address of the result word or byte the next stream byte names.
result_at:
    call next_byte
    cmp al, RESULT_BYTES - 1
    jae bad_stream
    xor ah, ah
    add ax, result
    mov bx, ax
    ret

; open_own_file: opens the program's file, named after the environment's
; strings, and moves to the stream in it. Ends the program if it cannot.
open_own_file:
    mov es, [ENV_SEGMENT]
    xor di, di
    xor al, al
    mov cx, 0FFFFh
.skip:
    cmp byte [es:di], 0
    je .path
    repne scasb
    jmp .skip
.path:
    add di, 3                       ; the NUL that ends the strings, the count word
    push ds
    push es
    pop ds
    mov dx, di
    mov ax, 3D00h
    int 21h
    pop ds
    push ds
    pop es
    jc .failed
    mov [stream_handle], ax
    mov bx, ax
    mov dx, [stream_offset]
    mov cx, [stream_offset + 2]
    mov ax, 4200h
    int 21h
    jc .failed
    ret
.failed:
    mov dx, msg_no_file
    jmp stop

; next_byte: AL = the next stream byte (SI changed).
next_byte:
    mov si, [buffer_next]
    cmp si, [buffer_end]
    jb .have
    call refill
.have:
    lodsb
    mov [buffer_next], si
    ret

; next_word: AX = the next stream word (BX, SI changed).
next_word:
    mov si, [buffer_next]
    mov ax, [buffer_end]
    sub ax, si
    cmp ax, 2
    jb .split
    lodsw
    mov [buffer_next], si
    ret
.split:
    call next_byte
    mov bl, al
    call next_byte
    mov ah, al
    mov al, bl
    ret

; read_block: copies CX stream bytes to ES:DI (ES = DS); DI ends after them (AX, CX, SI changed).
read_block:
    jcxz .done
    mov si, [buffer_next]
    mov ax, [buffer_end]
    sub ax, si
    jnz .copy
    call refill
    jmp read_block
.copy:
    cmp ax, cx
    jbe .part
    mov ax, cx
.part:
    sub cx, ax
    xchg ax, cx
    rep movsb
    mov [buffer_next], si
    mov cx, ax
    jmp read_block
.done:
    ret

; refill: reads the next part of the stream into the buffer; SI = its start.
; A stream that ends before OP_END ends the program.
refill:
    push ax
    push bx
    push cx
    push dx
    mov bx, [stream_handle]
    test bx, bx
    jz .cut_short
    mov dx, stream_buffer
    mov cx, READ_BYTES
    mov ah, 3Fh
    int 21h
    jc .cut_short
    test ax, ax
    jz .cut_short
    mov si, dx
    mov [buffer_next], si
    add ax, si
    mov [buffer_end], ax
    pop dx
    pop cx
    pop bx
    pop ax
    ret
.cut_short:
    mov dx, msg_cut_short
    jmp stop

bad_stream:
    mov dx, msg_bad_stream
stop:
    call print_text
    mov ax, 4C00h | EXIT_BAD_STREAM
    int 21h

%include "cptdrv_host.inc"

msg_no_file     db "cannot read the calls from the program's own file", 13, 10, "$"
msg_cut_short   db "the program's calls end too early", 13, 10, "$"
msg_bad_stream  db "the program's calls are damaged", 13, 10, "$"
loaded          db 0
call_slot       db 0
call_items      db 0
align 2
stream_handle   dw 0
buffer_next     dw 0
buffer_end      dw 0
blob_base       dw 0
blob_next       dw 0
out_next        dw 0
result          times RESULT_BYTES db 0
text_buffer     times 256 db 0
align 16
stream_buffer:
