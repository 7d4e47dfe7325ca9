! The PC services sketch.c uses, and the far calls into the driver, for
! bcc's tiny model (arguments on the stack, the caller removes them; AX back).

.text

! int key_ready(void): the next key's word (int 16h 01h), or 0 when none waits.
export _key_ready
_key_ready:
    mov ah,#0x01
    int 0x16
    jnz has_key
    xor ax,ax
has_key:
    ret

! int key_read(void): the next key's word, waiting for it (int 16h 00h).
export _key_read
_key_read:
    mov ah,#0x00
    int 0x16
    ret

! int mouse(int ax, int *bx, int *cx, int *dx): int 33h; AX back, the rest through the pointers.
export _mouse
_mouse:
    push bp
    mov bp,sp
    push si
    mov si,6[bp]
    mov bx,[si]
    mov si,8[bp]
    mov cx,[si]
    mov si,10[bp]
    mov dx,[si]
    mov ax,4[bp]
    int 0x33
    mov si,6[bp]
    mov [si],bx
    mov si,8[bp]
    mov [si],cx
    mov si,10[bp]
    mov [si],dx
    pop si
    pop bp
    ret

! int drv_load(void): CPT9000.DRV loaded as an overlay (4B03h) into a block of
! its own and its load routine far-called with the request; 0 when it worked.
export _drv_load
_drv_load:
    push si
    push di
    mov bx,#1141
    mov ah,#0x48
    int 0x21
    jc load_failed
    mov [overlay],ax
    mov [overlay+2],ax
    mov [load_entry+2],ax
    push ds
    pop es
    mov bx,#overlay
    mov dx,#drv_name
    mov ax,#0x4B03
    int 0x21
    jc load_failed
    mov word [request+6],#0xA55A
    push ds
    mov ax,#request
    push ax
    call far [load_entry]
    xor ax,ax
    jmp load_done
load_failed:
    mov ax,#1
load_done:
    pop di
    pop si
    ret

! int drv_call(int slot, int count, int *words): pushes the words first to
! last, far-calls the slot's routine, which removes them; its AX back.
export _drv_call
_drv_call:
    push bp
    mov bp,sp
    push si
    push di
    mov cx,6[bp]
    mov si,8[bp]
    jcxz pushed
push_next:
    lodsw
    push ax
    loop push_next
pushed:
    mov bx,4[bp]
    shl bx,#1
    mov si,[request+2]
    mov es,[request+4]
    seg es
    mov ax,[bx+si]
    mov [target],ax
    mov [target+2],es
    call far [target]
    pop di
    pop si
    pop bp
    ret

.data
drv_name:   .asciz "CPT9000.DRV"
.even
overlay:    .word 0, 0
load_entry: .word 0, 0
request:    .word 0, 0, 0, 0, 0
target:     .word 0, 0
