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
ntaps   equ      63
T0PRELOAD     EQU     12499
T1PRELOAD     EQU     0
FILTERTYPE    EQU     1
;
        org     x:
states  ds      64       ;filter states
;
coef
     dc     38
     dc    -14
     dc     166
     dc    -28
     dc    -471
     dc    -450
     dc     269
     dc     712
     dc     229
     dc    -293
     dc    -97
     dc     1
     dc    -550
     dc    -609
     dc     368
     dc     882
     dc     222
     dc    -62
     dc     486
     dc     1
     dc    -1527
     dc    -1341
     dc     670
     dc     1162
     dc     38
     dc     970
     dc     2893
     dc     1
     dc    -6238
     dc    -5795
     dc     3496
     dc     9468
     dc     3496
     dc    -5795
     dc    -6238
     dc     1
     dc     2893
     dc     970
     dc     38
     dc     1162
     dc     670
     dc    -1341
     dc    -1527
     dc     1
     dc     486
     dc    -62
     dc     222
     dc     882
     dc     368
     dc    -609
     dc    -550
     dc     1
     dc    -97
     dc    -293
     dc     229
     dc     712
     dc     269
     dc    -450
     dc    -471
     dc    -28
     dc     166
     dc    -14
     dc     38
