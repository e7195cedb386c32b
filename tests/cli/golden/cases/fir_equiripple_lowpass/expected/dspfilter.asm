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
ntaps   equ      51
T0PRELOAD     EQU     12499
T1PRELOAD     EQU     0
FILTERTYPE    EQU     1
;
        org     x:
states  ds      64       ;filter states
;
coef
     dc    -13
     dc    -2
     dc     31
     dc     77
     dc     86
     dc     19
     dc    -99
     dc    -173
     dc    -98
     dc     117
     dc     310
     dc     266
     dc    -71
     dc    -475
     dc    -554
     dc    -95
     dc     648
     dc     1030
     dc     503
     dc    -801
     dc    -1916
     dc    -1563
     dc     907
     dc     4848
     dc     8496
     dc     9977
     dc     8496
     dc     4848
     dc     907
     dc    -1563
     dc    -1916
     dc    -801
     dc     503
     dc     1030
     dc     648
     dc    -95
     dc    -554
     dc    -475
     dc    -71
     dc     266
     dc     310
     dc     117
     dc    -98
     dc    -173
     dc    -99
     dc     19
     dc     86
     dc     77
     dc     31
     dc    -2
     dc    -13
