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
ntaps   equ      21
T0PRELOAD     EQU     12499
T1PRELOAD     EQU     0
FILTERTYPE    EQU     1
;
        org     x:
states  ds      32       ;filter states
;
coef
     dc     0
     dc    -152
     dc     0
     dc    -709
     dc     0
     dc    -2111
     dc     0
     dc    -5493
     dc     0
     dc    -20324
     dc     0
     dc     20323
     dc     0
     dc     5492
     dc     0
     dc     2110
     dc     0
     dc     708
     dc     0
     dc     151
     dc     0
