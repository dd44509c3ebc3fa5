; A DOS test program (.COM): writes its command tail between brackets on
; standard output, then a line of the code page 437 characters 80h to 87h,
; and ends with the exit code that the first number in the tail gives.
cpu 8086
org 100h

  mov dl, '['
  mov ah, 2
  int 21h
  mov cl, [80h]
  xor ch, ch
  mov dx, 81h
  mov bx, 1
  mov ah, 40h
  int 21h
  mov dx, after_tail
  mov cx, after_tail_size
  mov bx, 1
  mov ah, 40h
  int 21h
  mov si, 81h
  xor bx, bx
.blank:
  lodsb
  cmp al, ' '
  je .blank
.digit:
  cmp al, '0'
  jb .done
  cmp al, '9'
  ja .done
  sub al, '0'
  mov cl, al
  mov ax, 10
  mul bx
  mov bx, ax
  xor ch, ch
  add bx, cx
  lodsb
  jmp .digit
.done:
  mov al, bl
  mov ah, 4Ch
  int 21h

after_tail db ']', 13, 10, 80h, 81h, 82h, 83h, 84h, 85h, 86h, 87h, 13, 10
after_tail_size equ $ - after_tail
