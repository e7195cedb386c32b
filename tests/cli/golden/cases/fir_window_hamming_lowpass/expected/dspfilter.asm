;***********************************************************
; This coefficient file is created by Quarnel for use
; with the Freescale MC56F84789 digital signal controller.
;***********************************************************
;ntaps is the number of taps
;FILTERTYPE = 1 means that this is an FIR file.
;***********************************************************
; Coefficients of the FIR filter
;***********************************************************
;
ntaps   equ      31
T0PRELOAD     EQU     12499
T1PRELOAD     EQU     0
FILTERTYPE    EQU     1
;
        org     x:
states  ds      32       ;filter states
;
coef
     dc    -40
     dc    -68
     dc    -68
     dc     0
     dc     155
     dc     323
     dc     326
     dc     0
     dc    -620
     dc    -1186
     dc    -1136
     dc     0
     dc     2242
     dc     5007
     dc     7301
     dc     8192
     dc     7301
     dc     5007
     dc     2242
     dc     0
     dc    -1136
     dc    -1186
     dc    -620
     dc     0
     dc     326
     dc     323
     dc     155
     dc     0
     dc    -68
     dc    -68
     dc    -40
